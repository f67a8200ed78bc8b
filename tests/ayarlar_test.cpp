// Settings: the install root read from ayarlar.json, kurulum_koku_ayarla and the atomic JSON
// write, through the command table.
// GCC 12, at -O1 with the sanitizers, reports uninitialised values inside std::regex's own
// automaton; the standard library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "uygulama/ayarlar.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <regex>

#include "ortak/komut_ortami.hpp"
#include "sunucu/http_istemci.hpp"
#include "temel/dosya.hpp"
#include "temel/sistem_adi.hpp"
#include "uygulama/kayitlar.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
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

TEST_F(AyarlarTest, DurumDosyasiYalnizDuzenliDosyaOlarakOkunur) {
  // Each state file as its reader's command reports it: a good document in a regular file is
  // read; the same document behind a link, a pipe no one writes to, a folder, or a file past
  // the size limit reads as a damaged file does, and no reader waits.
  struct DurumDosyasi {
    const char* ad;
    std::string belge;
    std::function<Json()> oku;
    Json iyi, bozuk;
    size_t sinir;
  };
  const std::string varsayilan = (ev.veri() / "Oyunlar").string();
  const DurumDosyasi dosyalar[] = {
      {"ayarlar.json", R"({"kurulum_koku":"/baska"})",
       [&] { return komut(tablo, "baslangic").deger["kurulumKoku"]; }, "/baska", varsayilan,
       kDurumDosyasiSiniri},
      {"kurulumlar.json", R"({"a":{"klasor":"/yok/a","surum":"1"}})",
       [&] { return Json(komut(tablo, "kurulumlar_al").deger.size()); }, 1, 0, kDurumDosyasiSiniri},
      {"hiz_siniri.json", R"({"mb_sn":2})", [&] { return komut(tablo, "hiz_siniri_al").deger; }, 2,
       nullptr, 4096},
  };
  enum class Tur { bag, boru, klasor, buyuk };
  for (const auto& d : dosyalar) {
    const fs::path yol = ev.veri() / d.ad;
    yaz(yol, d.belge);
    ASSERT_EQ(d.oku(), d.iyi) << d.ad;
    for (Tur tur : {Tur::bag, Tur::boru, Tur::klasor, Tur::buyuk}) {
      fs::remove_all(yol);
      switch (tur) {
        case Tur::bag:
          yaz(ev.kok() / "hedef.json", d.belge);
          fs::create_symlink(ev.kok() / "hedef.json", yol);
          break;
        case Tur::boru:
          ASSERT_EQ(::mkfifo(yol.c_str(), 0600), 0);
          break;
        case Tur::klasor:
          fs::create_directory(yol);
          break;
        case Tur::buyuk:
          // The document, then white space up to one byte past the limit.
          yaz(yol, d.belge + std::string(d.sinir + 1 - d.belge.size(), ' '));
          break;
      }
      auto okunan = std::async(std::launch::async, d.oku);
      if (okunan.wait_for(5s) != std::future_status::ready) {
        // A writer that opens and closes the pipe lets the stuck reader go on.
        ::close(::open(yol.c_str(), O_WRONLY | O_NONBLOCK));
        ADD_FAILURE() << d.ad << " (" << static_cast<int>(tur) << "): the reader waits";
      }
      EXPECT_EQ(okunan.get(), d.bozuk) << d.ad << " (" << static_cast<int>(tur) << ")";
    }
    fs::remove_all(yol);
  }
}

TEST_F(AyarlarTest, DurumDosyasiYerindeYazilmaz) {
  // Every state file is replaced by a new file, never rewritten in place: a hard link taken
  // before the write keeps the old bytes (a reader with the old file open sees them whole),
  // and the name holds the new ones.
  struct Yazan {
    const char* ad;
    std::function<void()> yaz;
    std::string yeni;
  };
  const Yazan yazanlar[] = {
      {"ayarlar.json", [&] { ASSERT_EQ(ayarla(ev.kok().string()).tur, Cevap::Tur::deger); },
       "{\n  \"kurulum_koku\": \"" + ev.kok().string() + "\"\n}"},
      {"hiz_siniri.json",
       [&] {
         ASSERT_EQ(komut(tablo, "hiz_siniri_ayarla", {{"sinir", "3"}}).tur, Cevap::Tur::deger);
       },
       "{\n  \"mb_sn\": 3.0\n}"},
      {"kurulumlar.json",
       [&] {
         ASSERT_TRUE(kayitlari_guncelle(durum, [](Kayitlar& k) { k.erase("eski"); }).tamam());
       },
       "{}"},
  };
  for (const auto& y : yazanlar) {
    const std::string eski = R"({"eski":{"klasor":"/eski"}})";
    yaz(ev.veri() / y.ad, eski);
    fs::create_hard_link(ev.veri() / y.ad, ev.kok() / "bag");
    y.yaz();
    EXPECT_EQ(oku(ev.kok() / "bag"), eski) << y.ad;
    EXPECT_EQ(oku(ev.veri() / y.ad), y.yeni) << y.ad;
    fs::remove(ev.kok() / "bag");
  }
}

TEST_F(AyarlarTest, DurumDosyasiKlasoruyleDiskeIndirilir) {
  // Traced at the system calls of the driver: each state file's new bytes are flushed before
  // the rename that puts them in place, and the folder after it (the rename itself is only
  // lasting once the folder is flushed).
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "needs strace";
  yaz(ev.veri() / "kurulumlar.json",
      R"({"a":{"klasor":"/yok/a","surum":"1"},"b":{"klasor":"/b"}})");
  const std::vector<std::vector<std::string>> komutlar = {
      {"kurulum_koku_ayarla", R"({"yol":")" + ev.kok().string() + "\"}"},
      {"hiz_siniri_ayarla", R"({"sinir":"2"})"},
      {"kaldir", R"({"oyun":"a"})"},
  };
  const std::string veri = ev.veri().string();
  std::set<std::string> yerine_konan;
  for (const auto& k : komutlar) {
    const fs::path iz = ev.kok() / "strace.txt";
    std::vector<std::string> arg = {"-f",
                                    "-qq",
                                    "-y",
                                    "-o",
                                    iz.string(),
                                    "-e",
                                    "trace=fsync,fdatasync,rename,renameat,renameat2",
                                    OSKAN_SURUCU};
    arg.insert(arg.end(), k.begin(), k.end());
    auto r = surec("/usr/bin/strace", arg);
    ASSERT_EQ(r.cikis, 0) << k[0] << ": " << r.hata;
    // "fsync(5</…/ayarlar.json.0123456789abcdef.tmp>)", "renameat(4</…/com.oskangames.client>,
    // "ayarlar.json.0123456789abcdef.tmp", 4</…>, "ayarlar.json")", "fsync(4</…>)".
    std::set<std::string> indirilen;
    std::optional<std::string> bekleyen;  // renamed, folder not flushed since
    std::ifstream satirlar(iz);
    std::string satir;
    while (std::getline(satirlar, satir)) {
      std::smatch e;
      if (std::regex_search(satir, e, std::regex(R"x(\bf(?:data)?sync\(\d+<([^>]*)>)x"))) {
        indirilen.insert(e[1]);
        if (e[1] == veri) bekleyen.reset();
      } else if (std::regex_search(
                     satir, e,
                     std::regex(
                         R"x(\brenameat2?\(\d+<([^>]*)>, "([^"]*)", \d+<[^>]*>, "([^"]*)")x"))) {
        if (e[1] != veri) continue;
        EXPECT_TRUE(indirilen.count(veri + "/" + e[2].str()))
            << e[2] << " was renamed before its flush";
        EXPECT_FALSE(bekleyen) << *bekleyen << ": the folder was not flushed after its rename";
        bekleyen = e[3];
        yerine_konan.insert(e[3]);
      }
    }
    EXPECT_FALSE(bekleyen) << *bekleyen << ": the folder was not flushed after its rename";
  }
  EXPECT_EQ(yerine_konan,
            (std::set<std::string>{"ayarlar.json", "hiz_siniri.json", "kurulumlar.json"}));
  EXPECT_EQ(kayitlari_oku().count("a"), 0u);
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
