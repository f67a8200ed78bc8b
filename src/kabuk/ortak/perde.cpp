/*
 * Builds kabuk_perde: a boolean acik goes to the dimming callback and null is answered; anything
 * else is refused.
 */
#include "kabuk/ortak/perde.hpp"

#include <string>

namespace oskan::kabuk {

KabukKomutu perde_komutu(std::function<void(bool acik)> dugmeleri_soldur) {
  return
      [soldur = std::move(dugmeleri_soldur)](Kabuk&, const Json& argumanlar, CevapIsleyici yanit) {
        // A non-object argument is treated like a missing key, so both get the same refusal.
        auto a = argumanlar.is_object() ? argumanlar.find("acik") : argumanlar.end();
        if (a == argumanlar.end() || !a->is_boolean()) {
          return yanit(Cevap::reddet(std::string("command ") + kPerdeKomutu +
                                     ": argument 'acik' must be a boolean"));
        }
        soldur(a->get<bool>());
        yanit(Cevap::basari(nullptr));
      };
}

}  // namespace oskan::kabuk
