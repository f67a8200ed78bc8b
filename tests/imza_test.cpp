// Signatures: the strict signature document, Ed25519 over exact bytes, the key's own checks,
// and the publisher tool's keys and signatures.
#include <gtest/gtest.h>

#include "ortak/yardimci.hpp"
#include "sunucu/imza.hpp"

using namespace oskan;
using namespace oskan::test;
using sunucu::kImzaHatasi;

namespace {

// L, the order of the Ed25519 group, little-endian.
const uint8_t kGrupSirasi[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                 0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                 0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};

class ImzaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cift = yayinci::anahtar_uret().deger();
    anahtar = sunucu::anahtar_coz(cift.acik_metin).deger();
    GeciciKlasor k;
    yaz(k / "a.pem", cift.ozel_pem);
    imzalayici.emplace(yayinci::Imzalayici::yukle(k / "a.pem").deger());
  }
  std::string imza_baytlari(const std::string& belge) {
    return *sunucu::base64_coz(imzalayici->imzala(belge).substr(0, 88));
  }
  Sonuc<void> dogrula(const std::string& belge, const std::string& imza_belgesi) {
    return sunucu::imza_dogrula(belge, imza_belgesi, anahtar);
  }

  yayinci::AnahtarCifti cift;
  sunucu::AcikAnahtar anahtar;
  std::optional<yayinci::Imzalayici> imzalayici;
  const std::string belge = "{\"oyunlar\": [ {\"id\": \"fernquarry\"} ]}\n";
};

TEST_F(ImzaTest, ImzaBelgesiKurallari) {
  std::string b64 = imzalayici->imzala(belge).substr(0, 88);
  ASSERT_EQ(b64.size(), 88u);
  std::string ham = imza_baytlari(belge);
  struct Durum {
    std::string imza;
    bool gecerli;
    const char* neden;
  };
  const Durum tablo[] = {
      {b64 + "\n", true, "final line feed"},
      {b64 + "\r\n", true, "CRLF"},
      {" \t" + b64 + "\n\n", true, "white space around"},
      {b64, true, "nothing after"},
      {b64.substr(0, 86), false, "padding missing"},
      {b64.substr(0, 44) + "\n" + b64.substr(44), false, "split over two lines"},
      {"\xEF\xBB\xBF" + b64, false, "byte-order mark"},
      {sunucu::base64_yaz(ham.substr(0, 63)), false, "63 bytes"},
      {sunucu::base64_yaz(ham + "x"), false, "65 bytes"},
      {b64.substr(0, 85) + "B=", false, "unused bits set"},
      {"", false, "empty"},
      {std::string(88, '!'), false, "not base64"},
      {imzalayici->imzala("{\"oyunlar\":[{\"id\":\"fernquarry\"}]}\n"), false, "other bytes"},
  };
  for (const auto& d : tablo) {
    auto s = dogrula(belge, d.imza);
    EXPECT_EQ(s.tamam(), d.gecerli) << d.neden;
    if (!d.gecerli) {
      EXPECT_EQ(s.hata(), kImzaHatasi) << d.neden;
    }
  }
  // The bytes are signed, not the meaning: white space or another key order fails.
  EXPECT_FALSE(dogrula(" " + belge, b64).tamam());
  EXPECT_FALSE(dogrula(belge, imzalayici->imzala("baska")).tamam());
}

TEST_F(ImzaTest, SGrupSirasindanKucukOlmali) {
  // S + L verifies on a lax implementation; it must be refused.
  std::string ham = imza_baytlari(belge);
  ASSERT_TRUE(dogrula(belge, sunucu::base64_yaz(ham)).tamam());
  int elde = 0;
  for (int i = 0; i < 32; ++i) {
    int t = static_cast<uint8_t>(ham[32 + i]) + kGrupSirasi[i] + elde;
    ham[32 + i] = static_cast<char>(t & 0xff);
    elde = t >> 8;
  }
  ASSERT_EQ(elde, 0) << "S + L still fits in 32 bytes for any S < L";
  EXPECT_EQ(dogrula(belge, sunucu::base64_yaz(ham)).hata(), kImzaHatasi);
}

TEST(AcikAnahtar, DerlenenAnahtarBicimi) {
  std::string_view m = sunucu::derlenen_anahtar_metni();
  ASSERT_EQ(m.size(), 45u);
  EXPECT_EQ(m.back(), '\n');
  EXPECT_TRUE(sunucu::anahtar_coz(m).tamam());
  if (const auto* i = gelistirme_imzalayicisi()) {
    EXPECT_EQ(i->acik_metin() + "\n", m);
  }
}

TEST(AcikAnahtar, BozukAnahtarlarOlumculMetinler) {
  auto metin = [](std::string bayt) { return sunucu::base64_yaz(bayt); };
  // y = p (2^255 - 19) is not a canonical encoding.
  std::string y_p(32, '\xff');
  y_p[0] = '\xed';
  y_p[31] = '\x7f';
  EXPECT_EQ(sunucu::anahtar_coz("bu-base64-degil").hata(), "açık anahtar base64");
  EXPECT_EQ(sunucu::anahtar_coz(metin(std::string(31, 'a'))).hata(), "açık anahtar 32 bayt");
  EXPECT_EQ(sunucu::anahtar_coz(metin(std::string(33, 'a'))).hata(), "açık anahtar 32 bayt");
  EXPECT_EQ(sunucu::anahtar_coz(metin(y_p)).hata(), "açık anahtar");
  // About half of all y values have no x on the curve.
  int reddedilen = 0;
  for (int y = 2; y < 40; ++y) {
    std::string b(32, '\0');
    b[0] = static_cast<char>(y);
    reddedilen += !sunucu::anahtar_coz(metin(b)).tamam();
  }
  EXPECT_GT(reddedilen, 5);
  EXPECT_LT(reddedilen, 35);
  // The identity point (y = 1) and generated keys decode.
  std::string bir(32, '\0');
  bir[0] = 1;
  EXPECT_TRUE(sunucu::anahtar_coz(" " + metin(bir) + "\n").tamam());
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(sunucu::anahtar_coz(yayinci::anahtar_uret()->acik_metin).tamam());
  }
}

TEST(YayinAraci, AnahtarUretirVeImzalar) {
  GeciciKlasor k;
  auto uret = surec(OSKAN_YAYINLA, {"anahtar-uret", (k / "ozel.pem").string()});
  ASSERT_EQ(uret.cikis, 0) << uret.hata;
  ASSERT_EQ(uret.cikti.size(), 45u);
  EXPECT_NE(oku(k / "ozel.pem").find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
  auto ikinci = surec(OSKAN_YAYINLA, {"anahtar-uret", (k / "ozel.pem").string()});
  EXPECT_NE(ikinci.cikis, 0) << "an existing key is never overwritten";

  yaz(k / "katalog.json", "{\"oyunlar\":[]}");
  auto imzala = surec(OSKAN_YAYINLA, {"imzala", "--anahtar", (k / "ozel.pem").string(),
                                      (k / "katalog.json").string()});
  ASSERT_EQ(imzala.cikis, 0) << imzala.hata;
  auto anahtar = sunucu::anahtar_coz(uret.cikti);
  ASSERT_TRUE(anahtar.tamam());
  EXPECT_TRUE(
      sunucu::imza_dogrula(oku(k / "katalog.json"), oku(k / "katalog.json.sig"), *anahtar).tamam());

  auto yardim = surec(OSKAN_YAYINLA, {"--help"});
  EXPECT_EQ(yardim.cikis, 0);
  EXPECT_NE(yardim.cikti.find("anahtar-uret"), std::string::npos);
}

// The command line: help and unknown commands (exit 2), then each command's refusals in its
// own words (exit 1), before anything is read or written.
TEST(YayinAraci, KomutSatiriniDenetler) {
  GeciciKlasor k;
  const std::string agac = k.yol().string(), belge = (k / "belge.json").string();
  yaz(belge, "{}");
  struct Durum {
    std::vector<std::string> arg;
    int cikis;
    std::string beklenen;  // on stdout for the help, on stderr otherwise
  };
  const Durum tablo[] = {
      {{}, 2, "Kullanım:"},
      {{"yardim"}, 0, "Kullanım:"},
      {{"-h"}, 0, "Kullanım:"},
      {{"yayimla"}, 2, "Kullanım:"},
      {{"bilinmez", "denetle", "--sunucu", agac}, 2, "Kullanım:"},
      {{"anahtar-uret"}, 1, "anahtar-uret tek bir dosya yolu ister"},
      {{"anahtar-uret", "a.pem", "b.pem"}, 1, "anahtar-uret tek bir dosya yolu ister"},
      {{"imzala", "--anahtar"}, 1, "kullanım: imzala --anahtar ANAHTAR BELGE..."},
      {{"imzala", belge}, 1, "kullanım: imzala"},
      {{"imzala", "--anahtar", "a.pem", "--x", belge}, 1, "kullanım: imzala"},
      {{"denetle"}, 1, "denetle için eksik seçenek: --sunucu"},
      {{"denetle", "--sunucu"}, 1, "oskan-yayinla: --sunucu bir değer ister"},
      {{"denetle", "--sunucu", agac, "--sunucu", agac}, 1, "--sunucu iki kez verildi"},
      {{"denetle", "--sunucu", agac, "--bilinmeyen", "x"}, 1, "bilinmeyen seçenek: --bilinmeyen"},
      {{"denetle", "--help"}, 1, "bilinmeyen seçenek: --help"},
      {{"denetle", "--sunucu", agac, "yayinla"}, 1, "bilinmeyen seçenek: yayinla"},
      {{"yayinla", "--oyun", "x", "--uzerine-yaz"},
       1,
       "yayinla için eksik seçenek: --anahtar --sunucu --surum --kaynak --calistir"},
  };
  for (const auto& d : tablo) {
    auto r = surec(OSKAN_YAYINLA, d.arg);
    SCOPED_TRACE(d.arg.empty() ? "(none)" : d.arg[0] + " … " + d.arg.back());
    EXPECT_EQ(r.cikis, d.cikis) << r.hata;
    EXPECT_NE((d.cikis == 0 || d.arg.empty() ? r.cikti : r.hata).find(d.beklenen),
              std::string::npos)
        << r.cikti << r.hata;
  }
  EXPECT_FALSE(std::filesystem::exists(k / "belge.json.sig"));
}

}  // namespace
