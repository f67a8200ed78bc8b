/*
 * Follows a system-opener handoff from the main thread. The opener's end is posted back to the
 * main loop, and a timer resolves the same Acilis as success after kAcilisSuresi. Whichever comes
 * first wins in coz, which then runs any waiting bitince callback once. Off the main thread,
 * sistemde_ac waits on a promise instead.
 */
#include "kabuk/ortak/acilis.hpp"

#include <future>

#include "kabuk/ortak/kopru.hpp"
#include "temel/acici.hpp"

namespace oskan::kabuk {

Sonuc<std::shared_ptr<Acilis>> Acilis::baslat(AnaDongu& dongu, const std::string& hedef) {
  dongu.sart();
  auto acilis = std::make_shared<Acilis>(dongu);
  // The opener's end arrives on its watch thread and is carried to the main thread.
  auto s = sistem_acici_baslat(hedef, [acilis](Sonuc<void> sonuc) {
    acilis->dongu_.gonder(
        [acilis, sonuc = std::move(sonuc)]() mutable { acilis->coz(std::move(sonuc)); });
  });
  if (!s) return std::move(s).hatayi_al();
  // Both closures hold a shared pointer, keeping the Acilis alive while either is still pending.
  dongu.sonra(kAcilisSuresi, [acilis] { acilis->coz({}); });
  return acilis;
}

void Acilis::bitince(Bitti bitti) {
  dongu_.sart();
  if (sonuc_) return bitti(*sonuc_);
  bitti_ = std::move(bitti);
}

void Acilis::coz(Sonuc<void> sonuc) {
  dongu_.sart();
  if (sonuc_) return;
  sonuc_ = std::move(sonuc);
  if (auto bitti = std::move(bitti_)) {
    bitti_ = nullptr;
    bitti(*sonuc_);
  }
}

Sonuc<void> sistemde_ac(AnaDongu& dongu, Kopru* kopru, const std::string& hedef) {
  if (!dongu.burada_mi()) {
    auto vaat = std::make_shared<std::promise<Sonuc<void>>>();
    auto sonuc = vaat->get_future();
    auto s = sistem_acici_baslat(hedef, [vaat](Sonuc<void> r) { vaat->set_value(std::move(r)); });
    if (!s) return s;
    if (sonuc.wait_for(kAcilisSuresi) == std::future_status::ready) return sonuc.get();
    // A worker that times out reports success, as the main thread's timer does.
    return {};
  }
  auto acilis = Acilis::baslat(dongu, hedef);
  if (!acilis) return std::move(acilis).hatayi_al();
  if (kopru) kopru->cevabi_acilisa_bagla(std::move(*acilis));
  return {};
}

}  // namespace oskan::kabuk
