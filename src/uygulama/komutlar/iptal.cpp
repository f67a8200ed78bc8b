// iptal: stops the game's job, when there is one: a running job is asked to stop, a waiting
// one leaves the queue. A job of another process finds its entry gone and stops too. The answer
// is always null.
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/kuyruk.hpp"

namespace oskan {

Sonuc<Json> iptal(Baglam& b, const Json& arg) {
  const std::string oyun = arg.at("oyun").get<std::string>();
  b.durum.iptal_et(oyun);
  (void)kuyruktan_cik(b.durum, oyun);
  return Json(nullptr);
}

}  // namespace oskan
