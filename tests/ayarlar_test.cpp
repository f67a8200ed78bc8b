// Settings: the install root read from ayarlar.json, kurulum_koku_ayarla and the atomic JSON
// write, through the command table.
#include "uygulama/ayarlar.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ortak/komut_ortami.hpp"
#include "sunucu/http_istemci.hpp"
#include "temel/dosya.hpp"
#include "temel/sistem_adi.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

class AyarlarTest : public ::testing::Test {
 protected:
  Cevap ayarla(const std::string& yol) {
    return komut(tablo, "kurulum_koku_ayarla", {{"yol", yol}});
  }
  fs::path ayar_dosyasi() const { return ev.veri() / "ayarlar.json"; }
  std::set<std::string> klasordekiler() const {
    std::set<std::string> adlar;
    for (const auto& g : fs::directory_iterator(ev.veri())) adlar.insert(g.path().filename());
    return adlar;
  }

  GeciciEv ev;
  Calisma calisma{2, 2};
  Durum durum{sunucu::HttpIstemci::olustur()};
  TestKabugu kabuk;
  KomutTablosu tablo{{durum, kabuk, calisma}};
};

TEST_F(AyarlarTest, KurulumKokuDosyadanOkunur) {
  const std::string varsayilan = (ev.veri() / "Oyunlar").string();
  struct Durum {
    std::optional<std::string> icerik;
    std::string beklenen;
  };
  const Durum tablo[] = {
      {std::nullopt, varsayilan},
      {"", varsayilan},
      {"{}", varsayilan},
      {"{\"kurulum_koku\": null}", varsayilan},
      {"{\"kurulum_koku\": 5}", varsayilan},
      {"[\"/a\"]", varsayilan},
      {"{\"kurulum_koku\": \"/a\"} x", varsayilan},
      {"{\"kurulum_koku\": \"/a\", \"kurulum_koku\": \"/b\"}", varsayilan},
      {"\xEF\xBB\xBF{\"kurulum_koku\": \"/a\"}", varsayilan},
      {"{bozuk", varsayilan},
      {" {\"kurulum_koku\": \"/oyun yeri/\", \"tema\": 1, \"tema\": 2}\n", "/oyun yeri/"},
      {"{\"kurulum_koku\": \"göreli\"}", "göreli"},
  };
  for (const auto& d : tablo) {
    fs::remove(ayar_dosyasi());
    if (d.icerik) yaz(ayar_dosyasi(), *d.icerik);
    EXPECT_EQ(kurulum_koku_oku().string(), d.beklenen) << d.icerik.value_or("(dosya yok)");
  }
  EXPECT_FALSE(fs::exists(ev.veri() / "Oyunlar")) << "the default root is not created by reading";
}

TEST_F(AyarlarTest, BaslangicDortAlan) {
  OrtamDegiskeni s("FQ_LAUNCHER_SUNUCU", " http://127.0.0.1:8787/launcher/v1");
  auto c = komut(tablo, "baslangic");
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_EQ(json_yaz(c.deger),
            "{\"platform\":\"macos\",\"sistem\":" + json_yaz(Json(sistem_adi())) +
                ",\"sunucu\":\"http://127.0.0.1:8787/launcher/v1/\","
                "\"surum\":\"0.1.0\",\"kurulumKoku\":\"" +
                (ev.veri() / "Oyunlar").string() + "\"}");
}

TEST_F(AyarlarTest, GecersizKlasorReddedilir) {
  yaz(ev.kok() / "dosya", "x");
  fs::create_directories(ev.kok() / "Oyunlar");
  yaz(ayar_dosyasi(), "eski");
  OrtamDegiskeni calisma_klasoru("PWD", ev.kok().string());
  // A NUL would have the system check the folder before it (which exists) while the whole
  // text got stored.
  for (std::string yol : {std::string(), std::string("Oyunlar"), (ev.kok() / "dosya").string(),
                          (ev.kok() / "yok").string(), ev.kok().string() + '\0' + "/yok"}) {
    auto c = ayarla(yol);
    EXPECT_EQ(c.tur, Cevap::Tur::hata) << yol;
    EXPECT_EQ(c.metin, "Geçerli bir klasör seç.") << yol;
  }
  EXPECT_FALSE(fs::exists(ev.kok() / "yok"));
  EXPECT_EQ(oku(ayar_dosyasi()), "eski");
}

TEST_F(AyarlarTest, KlasorOlduguGibiYazilir) {
  fs::create_directories(ev.kok() / "Oyunlar Ş");
  fs::create_directory_symlink(ev.kok() / "Oyunlar Ş", ev.kok() / "bag");
  yaz(ayar_dosyasi(), "{\"kurulum_koku\": \"/eski\", \"fazla\": true}");
  for (std::string yol : {(ev.kok() / "Oyunlar Ş").string() + "/", (ev.kok() / "bag").string()}) {
    auto c = ayarla(yol);
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    EXPECT_TRUE(c.deger.is_null());
    EXPECT_EQ(oku(ayar_dosyasi()), "{\n  \"kurulum_koku\": \"" + yol + "\"\n}");
    EXPECT_FALSE(fs::exists(ev.veri() / "ayarlar.tmp"));
    auto b = komut(tablo, "baslangic");
    EXPECT_EQ(b.deger["kurulumKoku"], yol);
  }
}

TEST_F(AyarlarTest, SaltOkunurKlasorKabulEdilir) {
  fs::create_directories(ev.kok() / "salt");
  fs::permissions(ev.kok() / "salt", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(ayarla((ev.kok() / "salt").string()).tur, Cevap::Tur::deger);
}

TEST_F(AyarlarTest, BasarisizYazmaEskiDosyayiKorur) {
  const std::string eski = "{\n  \"kurulum_koku\": \"/eski\"\n}";
  yaz(ayar_dosyasi(), eski);
  // The lock file cannot be opened (a folder stands there): nothing is written, the system's
  // text is the answer.
  fs::create_directories(ev.veri() / "durum.kilit");
  auto c = ayarla(ev.kok().string());
  ASSERT_EQ(c.tur, Cevap::Tur::hata);
  EXPECT_EQ(c.metin, "Is a directory (os error 21)");
  EXPECT_EQ(oku(ayar_dosyasi()), eski);
  fs::remove(ev.veri() / "durum.kilit");
  // The rename fails (a folder stands at the target): the temporary file goes with the failure.
  fs::remove(ayar_dosyasi());
  yaz(ayar_dosyasi() / "engel", "");
  c = ayarla(ev.kok().string());
  ASSERT_EQ(c.tur, Cevap::Tur::hata);
  EXPECT_EQ(c.metin, "Is a directory (os error 21)");
  EXPECT_EQ(klasordekiler(), (std::set<std::string>{"ayarlar.json", "durum.kilit"}));
  fs::remove_all(ayar_dosyasi());
  // Temporary files of writers that died, and the fixed-name one of earlier versions, are
  // cleared by the next write; a temporary file of another file is not touched.
  for (const char* ad : {"ayarlar.tmp", "ayarlar.json.0123456789abcdef.tmp",
                         "kurulumlar.json.0123456789abcdef.tmp"}) {
    yaz(ev.veri() / ad, "yarım");
  }
  ASSERT_EQ(ayarla(ev.kok().string()).tur, Cevap::Tur::deger);
  EXPECT_EQ(klasordekiler(), (std::set<std::string>{"ayarlar.json", "durum.kilit",
                                                    "kurulumlar.json.0123456789abcdef.tmp"}));
}

TEST(JsonYazimi, DuzenliBicim) {
  EXPECT_EQ(json_duzenli(Json::object()), "{}");
  Json d = Json::object();
  d["oyun"] = Json{{"klasor", "/a \"b\"\\ç\n"}, {"surum", nullptr}};
  d["ikinci"] = Json{{"klasor", "/x"}, {"surum", "1.0"}};
  EXPECT_EQ(
      json_duzenli(d),
      "{\n  \"oyun\": {\n    \"klasor\": \"/a \\\"b\\\"\\\\ç\\n\",\n    \"surum\": null\n  },\n"
      "  \"ikinci\": {\n    \"klasor\": \"/x\",\n    \"surum\": \"1.0\"\n  }\n}");
}

TEST(JsonOkuma, YinelenenUyelerYeriyleBilinir) {
  auto b = json_oku(R"({"a":1,"d":[{"y":1,"y":2},{"y":3}],"a":2})");
  ASSERT_TRUE(b.tamam()) << b.hata();
  EXPECT_EQ(b->yinelenen_yerler(), (std::set<std::string>{"/a", "/d/0/y"}));
  EXPECT_EQ(b->deger["a"], 2);
  auto bozuk = json_oku("<html>");
  ASSERT_FALSE(bozuk.tamam());
  EXPECT_EQ(bozuk.hata().find("[json.exception"), std::string::npos) << bozuk.hata();
  EXPECT_NE(bozuk.hata().find("line 1"), std::string::npos) << bozuk.hata();
}

}  // namespace
