// yer_al: the room a job for a game would need, the room its disk has and what it would
// download, for the page to show before the player starts an install or update.
#include <set>
#include <string_view>

#include "kurulum/bos_yer.hpp"
#include "uygulama/ayarlar.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/sunucu_surumu.hpp"

namespace oskan {

namespace {

// The compressed bytes of the server version's chunks that the installed version does not
// have, each chunk once: what an update fetches when the installed files are intact.
uint64_t indirilecek_bayt(const Manifest& yeni, const Manifest* eski) {
  std::set<std::string_view> var, sayilan;
  if (eski) {
    for (const Dosya& d : eski->dosyalar) {
      for (const Parca& p : d.parcalar) var.insert(p.h);
    }
  }
  uint64_t toplam = 0;
  for (const Dosya& d : yeni.dosyalar) {
    for (const Parca& p : d.parcalar) {
      if (!var.count(p.h) && sayilan.insert(p.h).second) toplam += p.z;
    }
  }
  return toplam;
}

struct Hesap {
  uint64_t gerekli = 0;
  std::optional<uint64_t> bos;
  uint64_t indirilecek = 0;
};

}  // namespace

Gorev<Sonuc<Json>> yer_al(Baglam& b, Json arg) {
  std::string oyun = arg.at("oyun").get<std::string>();
  auto sunucudan = co_await sunucu_surumu_al(b, oyun);
  if (!sunucudan) co_return std::move(sunucudan).hatayi_al();
  const Manifest& yeni = sunucudan->manifest;

  Kayitlar kayitlar = kayitlari_oku();
  auto hesapla = [&]() -> Hesap {
    if (auto it = kayitlar.find(oyun); it != kayitlar.end()) {
      std::filesystem::path klasor = it->second.klasor;
      auto eski = yerel_manifest_oku(klasor);
      if (eski && eski->oyun != oyun) eski.reset();
      const Manifest* e = eski ? &*eski : nullptr;
      return {gereken_yer(klasor, yeni, e), bos_yer(klasor), indirilecek_bayt(yeni, e)};
    }
    // A first install: every file, in a new folder under the install root.
    uint64_t toplam = 0;
    for (const Dosya& d : yeni.dosyalar) toplam += d.boyut;
    return {toplam, bos_yer(kurulum_koku_oku()), indirilecek_bayt(yeni, nullptr)};
  };
  Hesap h = co_await b.calisma.engelle(std::move(hesapla));
  Json cevap = Json::object();
  cevap["gerekli"] = h.gerekli;
  cevap["bos"] = h.bos ? Json(*h.bos) : Json(nullptr);
  cevap["indirilecek"] = h.indirilecek;
  co_return cevap;
}

}  // namespace oskan
