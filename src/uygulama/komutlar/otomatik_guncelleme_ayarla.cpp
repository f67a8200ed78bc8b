// otomatik_guncelleme_ayarla: stores whether updates are downloaded automatically and answers
// it as otomatik_guncelleme_al would.
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/otomatik_guncelleme.hpp"

namespace oskan {

Sonuc<Json> otomatik_guncelleme_ayarla(Baglam& b, const Json& arg) {
  const bool acik = arg.at("acik").get<bool>();
  if (auto s = otomatik_guncelleme_yaz(b.durum, acik); !s) return std::move(s).hatayi_al();
  return Json(acik);
}

}  // namespace oskan
