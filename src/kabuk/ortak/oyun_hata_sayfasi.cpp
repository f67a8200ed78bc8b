#include "kabuk/ortak/oyun_hata_sayfasi.hpp"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace oskan::kabuk {

namespace {

// Fills the template's {{NAME}} places in one pass, so that no filled-in text is read as a
// place itself.
std::string doldur(std::string_view sablon,
                   const std::map<std::string, std::string, std::less<>>& degerler) {
  std::string sonuc;
  for (;;) {
    auto bas = sablon.find("{{");
    auto son = bas == std::string_view::npos ? bas : sablon.find("}}", bas + 2);
    if (son == std::string_view::npos) break;
    sonuc.append(sablon.substr(0, bas));
    auto it = degerler.find(sablon.substr(bas + 2, son - bas - 2));
    if (it != degerler.end()) sonuc += it->second;
    sablon.remove_prefix(son + 2);
  }
  sonuc.append(sablon);
  return sonuc;
}

void kaynak(std::string& s, unsigned kod) {
  char k[16];
  std::snprintf(k, sizeof k, "&#x%x;", kod);
  s += k;
}

}  // namespace

std::string yukleme_hatasi_metni(YuklemeHatasi tur) {
  switch (tur) {
    case YuklemeHatasi::bulunamadi:
      return "Oyunun sunucusu bulunamadı. İnternet bağlantını denetleyip tekrar dene.";
    case YuklemeHatasi::baglanilamadi:
      return "Oyunun sunucusuna bağlanılamadı. İnternet bağlantını denetleyip tekrar dene.";
    case YuklemeHatasi::guvenlik:
      return "Oyunun sitesinin güvenlik sertifikası doğrulanamadı. Bağlantı güvenli olmadığı "
             "için sayfa açılmadı.";
    case YuklemeHatasi::diger:
      break;
  }
  return "Oyunun sayfası yüklenemedi. Biraz sonra tekrar dene.";
}

// By hand: none of the libraries the shell links escapes HTML without GLib.
std::string html_kacir(std::string_view metin) {
  std::string s;
  s.reserve(metin.size());
  for (std::size_t i = 0; i < metin.size(); ++i) {
    auto c = static_cast<unsigned char>(metin[i]);
    switch (c) {
      case '&':
        s += "&amp;";
        continue;
      case '<':
        s += "&lt;";
        continue;
      case '>':
        s += "&gt;";
        continue;
      case '\'':
        s += "&apos;";
        continue;
      case '"':
        s += "&quot;";
        continue;
      default:
        break;
    }
    if ((c >= 0x01 && c <= 0x08) || c == 0x0b || c == 0x0c || (c >= 0x0e && c <= 0x1f) ||
        c == 0x7f) {
      kaynak(s, c);
      continue;
    }
    // U+0080 to U+009F but U+0085, two bytes in UTF-8.
    if (c == 0xc2 && i + 1 < metin.size()) {
      auto d = static_cast<unsigned char>(metin[i + 1]);
      if (d >= 0x80 && d <= 0x9f && d != 0x85) {
        kaynak(s, d);
        ++i;
        continue;
      }
    }
    s += static_cast<char>(c);
  }
  return s;
}

std::string oyun_hata_sayfasi(std::string_view sablon, std::string_view adres, YuklemeHatasi tur) {
  // The retry is a new load of the address: without its fragment, since a link to the same
  // address with a fragment would only scroll the page that is shown.
  std::string_view tekrar = adres.substr(0, adres.find('#'));
  return doldur(sablon, {{"NEDEN", html_kacir(yukleme_hatasi_metni(tur))},
                         {"ADRES", html_kacir(adres)},
                         {"TEKRAR", html_kacir(tekrar)}});
}

void oyun_hata_sayfasi_bildir(std::string_view adres, YuklemeHatasi tur) {
  if (!std::getenv("OSKAN_DENEME")) return;
  std::fprintf(stderr, "oyun sayfası yüklenemedi: %.*s — %s\n", static_cast<int>(adres.size()),
               adres.data(), yukleme_hatasi_metni(tur).c_str());
  std::fflush(stderr);
}

}  // namespace oskan::kabuk
