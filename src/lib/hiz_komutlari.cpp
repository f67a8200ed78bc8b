// hiz_siniri_al and hiz_siniri_ayarla: the settings dialog's download speed limit.
#include "lib/hiz_siniri.hpp"
#include "lib/komut.hpp"

namespace oskan {

namespace {
Json deger(std::optional<double> mb_sn) {
  return mb_sn ? Json(*mb_sn) : Json(nullptr);
}
}  // namespace

Gorev<Sonuc<Json>> hiz_siniri_al(Baglam&, Json) {
  co_return deger(hiz_siniri_oku());
}

Sonuc<Json> hiz_siniri_ayarla(Baglam& b, const Json& arg) {
  auto sinir = hiz_siniri_coz(arg.at("sinir").get<std::string>());
  if (!sinir) return std::move(sinir).hatayi_al();
  if (auto s = hiz_siniri_yaz(b.durum, *sinir); !s) return std::move(s).hatayi_al();
  return deger(*sinir);
}

}  // namespace oskan
