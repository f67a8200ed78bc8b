#include "sunucu/adres.hpp"

#include <cstdlib>

#include "lib/metin.hpp"

#ifndef OSKAN_VARSAYILAN_SUNUCU
#define OSKAN_VARSAYILAN_SUNUCU "https://icerik.oskangames.com/launcher/v1/"
#endif

namespace oskan::sunucu {

const char* varsayilan_sunucu() { return OSKAN_VARSAYILAN_SUNUCU; }

std::string sunucu_adresi() {
  const char* ortam = std::getenv("FQ_LAUNCHER_SUNUCU");
  if (!ortam || !gecerli_utf8(ortam)) return varsayilan_sunucu();
  std::string adres(bosluk_kirp(ortam));
  if (adres.empty()) return varsayilan_sunucu();
  if (adres.back() != '/') adres += '/';
  return adres;
}

}  // namespace oskan::sunucu
