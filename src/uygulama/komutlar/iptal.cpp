// iptal: asks the game's running job, when there is one, to stop. The answer is always null.
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Sonuc<Json> iptal(Baglam& b, const Json& arg) {
  b.durum.iptal_et(arg.at("oyun").get<std::string>());
  return Json(nullptr);
}

}  // namespace oskan
