/*
 * Starts the opener and settles the Acilis on the main thread from whichever comes first: the
 * opener's end, carried over from its watch thread, or a timer after kAcilisSuresi that settles it
 * as success.
 */
#include "kabuk/gtk/acilis.hpp"

#include <glib.h>

#include "kabuk/gtk/ana_is.hpp"
#include "temel/acici.hpp"

namespace oskan::kabuk {

Sonuc<std::shared_ptr<Acilis>> Acilis::baslat(const std::string& hedef) {
  ana_is_parcacigi_sart();
  auto acilis = std::make_shared<Acilis>();
  // The opener's end arrives on its watch thread and is carried to the main thread.
  auto s = sistem_acici_baslat(hedef, [acilis](Sonuc<void> sonuc) {
    ana_is_parcacigina_gonder(
        [acilis, sonuc = std::move(sonuc)]() mutable { acilis->coz(std::move(sonuc)); });
  });
  if (!s) return std::move(s).hatayi_al();
  // The timer holds its own shared_ptr, which the destroy notify deletes, so the Acilis stays
  // alive until the timer has run even if the caller drops its reference.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(kAcilisSuresi.count()),
      [](gpointer veri) -> gboolean {
        (*static_cast<std::shared_ptr<Acilis>*>(veri))->coz({});
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Acilis>(acilis),
      [](gpointer veri) { delete static_cast<std::shared_ptr<Acilis>*>(veri); });
  return acilis;
}

void Acilis::bitince(Bitti bitti) {
  ana_is_parcacigi_sart();
  if (sonuc_) return bitti(*sonuc_);
  bitti_ = std::move(bitti);
}

void Acilis::coz(Sonuc<void> sonuc) {
  ana_is_parcacigi_sart();
  if (sonuc_) return;
  sonuc_ = std::move(sonuc);
  // bitti_ is cleared before the call, so the callback runs once; any later outcome stops at the
  // sonuc_ check above.
  if (auto bitti = std::move(bitti_)) {
    bitti_ = nullptr;
    bitti(*sonuc_);
  }
}

}  // namespace oskan::kabuk
