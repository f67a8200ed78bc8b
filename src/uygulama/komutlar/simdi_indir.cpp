// simdi_indir: moves a waiting game to the front of the download queue. The job that downloads
// now pauses as a cancel would stop it and waits right behind it, to resume afterwards.
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/kuyruk.hpp"

namespace oskan {

Sonuc<Json> simdi_indir(Baglam& b, const Json& arg) {
  if (auto s = one_al(b.durum, arg.at("oyun").get<std::string>()); !s) {
    return std::move(s).hatayi_al();
  }
  return Json(nullptr);
}

}  // namespace oskan
