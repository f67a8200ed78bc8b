#pragma once
// The support log: one line per event (time, level, part, text) in a few rotating files of
// the application-data folder's "gunluk", and on stderr too when asked (the driver's
// --ayrintili). The library behind it stays in gunluk.cpp, so callers build without it.
// Nothing is written before gunlugu_ac, so a program or test that never opens the log stays
// silent. Texts are the caller's: no secret and no content of a player's file belongs in them.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "temel/sonuc.hpp"

namespace oskan::gunluk {

enum class Duzey { bilgi, uyari, hata };

// A file's size at which it is rotated, and how many older files are kept beside it.
inline constexpr size_t kDosyaBoyutu = size_t{2} << 20;
inline constexpr size_t kEskiDosya = 3;

struct Secenekler {
  std::filesystem::path klasor;  // created when missing
  std::string ad;                // the file's name without ".log": "<ad>.log", "<ad>.1.log", …
  bool stderr_de = false;
  size_t dosya_boyutu = kDosyaBoyutu;
  size_t eski_dosya = kEskiDosya;
};

// Opens the log (replacing one opened before); the failure is the library's own text, and
// the log then stays closed.
Sonuc<void> ac(const Secenekler& s);
// Flushes and closes the log; later lines are dropped until it is opened again.
void kapat();

// Writes one line; line breaks in the text become spaces. Callable from any thread.
void yaz(Duzey duzey, std::string_view bolum, std::string_view metin);
inline void bilgi(std::string_view bolum, std::string_view metin) {
  yaz(Duzey::bilgi, bolum, metin);
}
inline void uyari(std::string_view bolum, std::string_view metin) {
  yaz(Duzey::uyari, bolum, metin);
}
inline void hata(std::string_view bolum, std::string_view metin) {
  yaz(Duzey::hata, bolum, metin);
}

// An address as it may stand in the log: without user information ("user:pass@") and
// without a query or fragment, where credentials and tokens travel.
std::string adres_metni(std::string_view adres);

}  // namespace oskan::gunluk
