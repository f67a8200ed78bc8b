// gunluk_klasorunu_ac: hands the support log's folder to the system opener, so the player can
// send its files to support. The folder is made first: a launcher whose log could not be
// opened still shows where it would be.
#include <system_error>

#include "uygulama/gunluk_acilisi.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Sonuc<Json> gunluk_klasorunu_ac(Baglam& b, const Json&) {
  const auto klasor = gunluk_klasoru();
  std::error_code h;
  std::filesystem::create_directories(klasor, h);
  auto s = b.kabuk.sistem_ac(klasor.string());
  if (!s) return std::move(s).hatayi_al();
  return Json(nullptr);
}

}  // namespace oskan
