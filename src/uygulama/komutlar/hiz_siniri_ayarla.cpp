// hiz_siniri_ayarla: stores the player's download speed limit and answers it as hiz_siniri_al
// would.
#include "uygulama/hiz_ayari.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Sonuc<Json> hiz_siniri_ayarla(Baglam& b, const Json& arg) {
  auto sinir = hiz_siniri_coz(arg.at("sinir").get<std::string>());
  if (!sinir) return std::move(sinir).hatayi_al();
  if (auto s = hiz_siniri_yaz(b.durum, *sinir); !s) return std::move(s).hatayi_al();
  return hiz_siniri_json(*sinir);
}

}  // namespace oskan
