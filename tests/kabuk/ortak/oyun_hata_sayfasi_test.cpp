// The game window's failure page: reasons, escaping, and the shell's template filled in.
#include "kabuk/ortak/oyun_hata_sayfasi.hpp"

#include <gtest/gtest.h>

#include "ortak/yardimci.hpp"

namespace oskan::kabuk {
namespace {

TEST(OyunHataSayfasiMetni, Nedenler) {
  struct Durum {
    YuklemeHatasi tur;
    const char* metin;
  };
  const Durum durumlar[] = {
      {YuklemeHatasi::bulunamadi,
       "Oyunun sunucusu bulunamadı. İnternet bağlantını denetleyip tekrar dene."},
      {YuklemeHatasi::baglanilamadi,
       "Oyunun sunucusuna bağlanılamadı. İnternet bağlantını denetleyip tekrar dene."},
      {YuklemeHatasi::guvenlik,
       "Oyunun sitesinin güvenlik sertifikası doğrulanamadı. Bağlantı güvenli olmadığı için "
       "sayfa açılmadı."},
      {YuklemeHatasi::diger, "Oyunun sayfası yüklenemedi. Biraz sonra tekrar dene."},
  };
  for (const auto& d : durumlar) EXPECT_EQ(yukleme_hatasi_metni(d.tur), d.metin);
}

// The five markup characters become entities, and "&amp;" is escaped again to "&amp;amp;". Tab,
// newline and carriage return pass through, while the other C0 controls and DEL become hex
// references. Of the two-byte C1 characters, U+0080 and U+009F are escaped but U+0085 and U+00A0
// pass unchanged. Turkish letters pass through untouched.
TEST(OyunHataSayfasiMetni, HtmlKacir) {
  struct Durum {
    std::string metin, kacirilmis;
  };
  // The control-character input is built with an explicit length of six bytes, and the literal is
  // split so that \x1f does not take the following "c" as one more hex digit of the escape.
  const Durum durumlar[] = {
      {"", ""},
      {"düz metin: İ ğ ş ç", "düz metin: İ ğ ş ç"},
      {R"(<a href="x" title='y'>&amp;</a>)",
       "&lt;a href=&quot;x&quot; title=&apos;y&apos;&gt;&amp;amp;&lt;/a&gt;"},
      {"a\tb\nc\rd", "a\tb\nc\rd"},
      {std::string("a\x01"
                   "b\x1f"
                   "c\x7f",
                   6),
       "a&#x1;b&#x1f;c&#x7f;"},
      {"\xc2\x80|\xc2\x85|\xc2\x9f|\xc2\xa0", "&#x80;|\xc2\x85|&#x9f;|\xc2\xa0"},
      {"https://a.com/?q=<script>&x=\"1\"#'",
       "https://a.com/?q=&lt;script&gt;&amp;x=&quot;1&quot;#&apos;"},
  };
  // Streaming the input makes a failing case name itself.
  for (const auto& d : durumlar) EXPECT_EQ(html_kacir(d.metin), d.kacirilmis) << d.metin;
}

TEST(OyunHataSayfasiMetni, SablonDoldurulur) {
  struct Durum {
    std::string sablon, adres;
    YuklemeHatasi tur;
    std::string sayfa;
  };
  // Replacement is one pass over the template. A "{{NEDEN}}" or "{{ADRES}}" inside the filled-in
  // address stays literal, escaped like the rest of the text.
  const Durum durumlar[] = {
      {"<p>{{NEDEN}}</p><p>{{ADRES}}</p><a href=\"{{TEKRAR}}\">", "https://a.com/oyun#bolum",
       YuklemeHatasi::diger,
       "<p>Oyunun sayfası yüklenemedi. Biraz sonra tekrar dene.</p><p>https://a.com/oyun#bolum"
       "</p><a href=\"https://a.com/oyun\">"},
      // Every text escaped; a filled-in text is never read as a place.
      {"{{ADRES}}|{{TEKRAR}}", "https://a.com/?x={{NEDEN}}&y=\"<\"#{{ADRES}}",
       YuklemeHatasi::guvenlik,
       "https://a.com/?x={{NEDEN}}&amp;y=&quot;&lt;&quot;#{{ADRES}}|"
       "https://a.com/?x={{NEDEN}}&amp;y=&quot;&lt;&quot;"},
      // Unknown places go; an unclosed one stays as written.
      {"a{{BILINMEZ}}b{{ADRES", "https://a.com/", YuklemeHatasi::diger, "ab{{ADRES"},
      {"", "https://a.com/", YuklemeHatasi::diger, ""},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(oyun_hata_sayfasi(d.sablon, d.adres, d.tur), d.sayfa) << d.sablon;
  }
}

// The test reads the template the shell ships from the source tree. The address carries "<b>" and
// a "#c" fragment, so the checks show the shown address escaped with its fragment and the retry
// link escaped without it.
TEST(OyunHataSayfasiMetni, KabugunSablonu) {
  // The template the shell ships has every place the filler knows and no other.
  std::string sablon = test::oku(std::filesystem::path(OSKAN_KAYNAK_DIZINI) /
                                 "src/kabuk/ortak/kaynaklar/oyun-hatasi.html");
  std::string sayfa = oyun_hata_sayfasi(sablon, "https://a.com/<b>#c", YuklemeHatasi::bulunamadi);
  EXPECT_EQ(sayfa.find("{{"), std::string::npos);
  EXPECT_NE(sayfa.find(">" + yukleme_hatasi_metni(YuklemeHatasi::bulunamadi) + "<"),
            std::string::npos);
  EXPECT_NE(sayfa.find(">https://a.com/&lt;b&gt;#c<"), std::string::npos);
  EXPECT_NE(sayfa.find("href=\"https://a.com/&lt;b&gt;\""), std::string::npos);
  EXPECT_NE(sayfa.find(">Tekrar dene<"), std::string::npos);
}

// The notice goes to stderr only while OSKAN_DENEME is set. The first OrtamDegiskeni lives only in
// the inner block, and the second one then unsets the variable for the silent case.
TEST(OyunHataSayfasiMetni, DenemeBildirimi) {
  {
    test::OrtamDegiskeni deneme("OSKAN_DENEME", "1");
    testing::internal::CaptureStderr();
    oyun_hata_sayfasi_bildir("https://a.com/", YuklemeHatasi::baglanilamadi);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "oyun sayfası yüklenemedi: https://a.com/ — Oyunun sunucusuna bağlanılamadı. "
              "İnternet bağlantını denetleyip tekrar dene.\n");
  }
  test::OrtamDegiskeni deneme("OSKAN_DENEME", std::nullopt);
  testing::internal::CaptureStderr();
  oyun_hata_sayfasi_bildir("https://a.com/", YuklemeHatasi::diger);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace oskan::kabuk
