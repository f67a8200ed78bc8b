/*
 * Stamps a catalog's "yayin" member with the signing time and writes the parsed document again in
 * the publisher's layout, ready to be signed.
 */
#include "yayinci/katalog_damgasi.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "temel/dosya.hpp"

namespace oskan::yayinci {

void yayin_zamani_koy(Json& katalog) {
  const auto simdi = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // A clock set before 1970 gives a negative count, which is clamped to 0 before the unsigned
  // conversion.
  uint64_t yayin = static_cast<uint64_t>(std::max<int64_t>(0, simdi.count()));
  // A "yayin" that is missing, negative or not an integer is simply overwritten with the present
  // time.
  if (auto it = katalog.find("yayin"); it != katalog.end() && it->is_number_unsigned()) {
    yayin = std::max(yayin, it->get<uint64_t>());
  }
  katalog["yayin"] = yayin;
}

Sonuc<std::string> katalogu_damgala(std::string_view belge) {
  auto ayrisan = json_oku(belge);
  if (!ayrisan) return Hata{"katalog.json okunamadı: " + ayrisan.hata()};
  Json& katalog = ayrisan->deger;
  if (!katalog.is_object()) return Hata{"katalog.json bir JSON nesnesi değil."};
  yayin_zamani_koy(katalog);
  return json_duzenli(katalog) + "\n";
}

}  // namespace oskan::yayinci
