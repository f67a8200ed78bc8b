// otomatik_guncelleme_al: whether updates are downloaded automatically (the settings dialog's
// "Güncellemeleri otomatik indir").
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/otomatik_guncelleme.hpp"

namespace oskan {

Gorev<Sonuc<Json>> otomatik_guncelleme_al(Baglam&, Json) {
  co_return Json(otomatik_guncelleme_acik());
}

}  // namespace oskan
