// hiz_siniri_al: the settings dialog's download speed limit, in MB/sn, or null for none.
#include "uygulama/hiz_ayari.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Gorev<Sonuc<Json>> hiz_siniri_al(Baglam&, Json) {
  co_return hiz_siniri_json(hiz_siniri_oku());
}

}  // namespace oskan
