// Starting games: real programs installed from the local server (a recording script), bundles
// through a stand-in xdg-open on the PATH, browser-game windows, and the failures; also
// through the driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "ortak/komut_ortami.hpp"
#include "ortak/oyun_yayini.hpp"
#include "uygulama/oynama_sayaci.hpp"
#include "uygulama/oynananlar.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Records how it was started into a new file of the folder $OSKAN_KAYIT, then sleeps for
// $OSKAN_UYU seconds (0 when unset) as the same process, its streams let go: whoever reads a
// driver's output to its end does not wait for the game. Serves as the game and as xdg-open.
const std::string kKaydedici =
    "#!/bin/sh\n"
    "k=\"$OSKAN_KAYIT/.$$\"\n"
    "c=$(readlink /proc/$$/fd/1)\n"
    "{\n"
    "  echo \"klasor=$(pwd)\"\n"
    "  echo \"program=$0\"\n"
    "  for a in \"$@\"; do echo \"arg=$a\"; done\n"
    "  echo \"cikti=$c\"\n"
    // Builtins only: the shell blocks every signal around each fork of its own.
    "  while read -r s; do case $s in SigBlk*) echo \"$s\";; esac; done < /proc/$$/status\n"
    "} > \"$k\"\n"
    "mv \"$k\" \"$OSKAN_KAYIT/$$\"\n"
    "exec sleep \"${OSKAN_UYU:-0}\" </dev/null >/dev/null 2>&1\n";

const std::string kBosMaske = "SigBlk:\t0000000000000000";

struct Baslama {
  pid_t pid = 0;
  std::map<std::string, std::vector<std::string>> satirlar;  // key -> values, in order
};

class OynaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    fs::create_directories(kayit_.yol());
    yaz(bin_ / "xdg-open", kKaydedici);
    fs::permissions(bin_ / "xdg-open", fs::perms(0755));
  }

  // Announces the games in the catalog (desktop games published at 1.0 first).
  void katalog(const Json& oyunlar) { katalog_yaz(o.sunucu_klasoru(), oyunlar); }

  // Publishes a desktop game with the recorder at `calistir` (plus what `ek` adds), announces
  // it beside `diger` and installs it; returns the install folder.
  fs::path kur(const std::string& oyun, const std::string& calistir,
               std::vector<OyunDosyasi> ek = {}, const Json& diger = Json::array()) {
    std::vector<OyunDosyasi> dosyalar = {{calistir, kKaydedici, true}};
    for (auto& d : ek) dosyalar.push_back(std::move(d));
    surum_yayinla(o.sunucu_klasoru(), oyun, "1.0", dosyalar, 64 * 1024, calistir);
    Json oyunlar = diger;
    oyunlar.push_back(kurulu_oyun(oyun, "1.0"));
    katalog(oyunlar);
    Json son = o.kur_bekle(oyun);
    EXPECT_EQ(son.value("tur", ""), "bitti") << son.dump();
    return o.ev.veri() / "Oyunlar" / oyun;
  }

  Cevap oyna(const std::string& oyun) { return o.cagir("oyna", {{"oyun", oyun}}); }

  // Waits for the next start the recorder reports.
  std::optional<Baslama> baslama_bekle() {
    auto son = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < son) {
      for (auto& e : fs::directory_iterator(kayit_.yol())) {
        std::string ad = e.path().filename();
        if (ad[0] == '.' || goruldu_.count(ad)) continue;
        goruldu_.insert(ad);
        Baslama b;
        b.pid = std::stoi(ad);
        std::istringstream s(oku(e.path()));
        for (std::string satir; std::getline(s, satir);) {
          auto esit = satir.find('=');
          if (satir.rfind("SigBlk", 0) == 0) esit = std::string::npos;
          if (esit == std::string::npos) {
            b.satirlar["maske"].push_back(satir);
          } else {
            b.satirlar[satir.substr(0, esit)].push_back(satir.substr(esit + 1));
          }
        }
        return b;
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }
  size_t baslama_sayisi() {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(kayit_.yol()))
      n += e.path().filename().string()[0] != '.';
    return n;
  }

  KomutOrtami o;
  GeciciKlasor kayit_klasoru_;
  GeciciKlasor kayit_{};
  fs::path bin_ = kayit_klasoru_ / "bin";
  OrtamDegiskeni kayit_ortami_{"OSKAN_KAYIT", kayit_.yol().string()};
  OrtamDegiskeni yol_{"PATH", bin_.string() + ":" + std::getenv("PATH")};
  std::set<std::string> goruldu_;
};

std::string kendi_ciktimiz() {
  std::error_code h;
  return fs::read_symlink("/proc/self/fd/1", h).string();
}

TEST_F(OynaTest, ProgramAyriSurecOlarakBaslar) {
  fs::path f = kur("fernquarry", "bin/fernquarry", {{"veri/a.dat", "a"}});
  // The game keeps running after oyna answered: nobody waited for it.
  OrtamDegiskeni uyu("OSKAN_UYU", "30");
  auto c = oyna("fernquarry");
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_TRUE(c.deger.is_null());
  auto b = baslama_bekle();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->satirlar["klasor"], std::vector<std::string>{(f / "bin").string()});
  EXPECT_EQ(b->satirlar["program"], std::vector<std::string>{(f / "bin/fernquarry").string()});
  EXPECT_EQ(b->satirlar.count("arg"), 0u) << "no arguments";
  EXPECT_EQ(b->satirlar["cikti"], std::vector<std::string>{kendi_ciktimiz()}) << "our stdout";
  EXPECT_EQ(b->satirlar["maske"], std::vector<std::string>{kBosMaske});
  ASSERT_EQ(::kill(b->pid, 0), 0) << "still running";
  // Nothing the launcher holds open (its log, its sockets, its pipes) reaches the game. Looked
  // at once the script has become its sleep, with its own streams let go.
  const fs::path surec = "/proc/" + std::to_string(b->pid);
  for (int i = 0; i < 500 && oku(surec / "comm") != "sleep\n"; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(oku(surec / "comm"), "sleep\n");
  std::set<std::string> acik;
  for (const auto& e : fs::directory_iterator(surec / "fd")) {
    acik.insert(e.path().filename().string() + " " + fs::read_symlink(e.path()).string());
  }
  EXPECT_EQ(acik, (std::set<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));

  // While it runs the game is being played: the records say since when, and the watcher
  // tells the page; both forget it once the process has ended.
  const int64_t simdi = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  auto liste = o.cagir("kurulumlar_al");
  ASSERT_EQ(liste.tur, Cevap::Tur::deger) << liste.metin;
  ASSERT_TRUE(liste.deger["fernquarry"]["oynaniyor"].is_number()) << liste.deger.dump();
  EXPECT_NEAR(liste.deger["fernquarry"]["oynaniyor"].get<int64_t>(), simdi, 30'000);
  EXPECT_EQ(liste.deger["fernquarry"]["ad"], "fernquarry");
  EXPECT_EQ(liste.deger["fernquarry"]["calistir"], "bin/fernquarry");
  auto dur = std::make_shared<std::atomic<bool>>(false);
  auto izleme = asio::co_spawn(
      o.calisma.isci(), oynananlari_izle({o.durum, o.kabuk, o.calisma}, dur), asio::use_future);
  auto oynanan_bekle = [&](bool oynaniyor) {
    for (auto olay = o.kabuk.olay_bekle(20s); olay; olay = o.kabuk.olay_bekle(20s)) {
      if ((*olay)["olay"] == "oynanan" && (*olay)["yuk"].contains("fernquarry") == oynaniyor) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(oynanan_bekle(true));

  // When it ends, the launcher collects it: no zombie stays behind.
  ::kill(b->pid, SIGKILL);
  fs::path proc = "/proc/" + std::to_string(b->pid);
  for (int i = 0; i < 250 && fs::exists(proc); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(fs::exists(proc)) << oku(proc / "stat");
  EXPECT_TRUE(oynanan_bekle(false));
  *dur = true;
  izleme.get();
  EXPECT_TRUE(o.cagir("kurulumlar_al").deger["fernquarry"]["oynaniyor"].is_null());

  // Twice is two processes.
  ASSERT_EQ(oyna("fernquarry").tur, Cevap::Tur::deger);
  ASSERT_EQ(oyna("fernquarry").tur, Cevap::Tur::deger);
  ASSERT_TRUE(baslama_bekle());
  ASSERT_TRUE(baslama_bekle());
}

// The play-time file's entry of a game.
Json oynama_kaydi(const KomutOrtami& o, const std::string& oyun) {
  auto j = Json::parse(oku(o.ev.veri() / "oynama.json"), nullptr, false);
  return j.is_object() && j.contains(oyun) ? j[oyun] : Json();
}

int64_t simdi() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST_F(OynaTest, OynamaSuresiSayilir) {
  kur("fernquarry", "bin/fernquarry");
  // The window's watcher, looking once a second.
  auto dur = std::make_shared<std::atomic<bool>>(false);
  auto izleme = asio::co_spawn(
      o.calisma.isci(), oynananlari_izle({o.durum, o.kabuk, o.calisma}, dur), asio::use_future);
  OrtamDegiskeni uyu("OSKAN_UYU", "3");
  const int64_t once = simdi();
  ASSERT_EQ(oyna("fernquarry").tur, Cevap::Tur::deger);
  auto b = baslama_bekle();
  ASSERT_TRUE(b);
  // The session is open while the game runs.
  Json k = oynama_kaydi(o, "fernquarry");
  ASSERT_TRUE(k.contains("oturum")) << k.dump();
  EXPECT_GE(k["oturum"]["baslangic"].get<int64_t>(), once);

  // It closes after the game ended, counting the three seconds it ran (give or take the
  // watcher's second), and last played is when it was last seen.
  for (int i = 0; i < 200 && (k = oynama_kaydi(o, "fernquarry")).contains("oturum"); ++i) {
    std::this_thread::sleep_for(100ms);
  }
  *dur = true;
  izleme.get();
  ASSERT_FALSE(k.contains("oturum")) << k.dump();
  const int64_t toplam = k["toplam"].get<int64_t>();
  EXPECT_GE(toplam, 1'500) << k.dump();
  EXPECT_LE(toplam, 4'500) << k.dump();
  EXPECT_LE(k["son"].get<int64_t>(), simdi());
  EXPECT_GE(k["son"].get<int64_t>(), once + toplam);
  auto liste = o.cagir("kurulumlar_al").deger["fernquarry"];
  EXPECT_EQ(liste["son_oynama"], k["son"]);
  EXPECT_EQ(liste["toplam_sure"], toplam);

  // A second session adds to the first.
  OrtamDegiskeni kisa("OSKAN_UYU", "1");
  auto dur2 = std::make_shared<std::atomic<bool>>(false);
  auto izleme2 = asio::co_spawn(
      o.calisma.isci(), oynananlari_izle({o.durum, o.kabuk, o.calisma}, dur2), asio::use_future);
  ASSERT_EQ(oyna("fernquarry").tur, Cevap::Tur::deger);
  ASSERT_TRUE(baslama_bekle());
  for (int i = 0; i < 200 && (k = oynama_kaydi(o, "fernquarry")).contains("oturum"); ++i) {
    std::this_thread::sleep_for(100ms);
  }
  *dur2 = true;
  izleme2.get();
  EXPECT_GE(k["toplam"].get<int64_t>(), toplam) << k.dump();
  EXPECT_LE(k["toplam"].get<int64_t>(), toplam + 2'500) << k.dump();
}

TEST_F(OynaTest, BaslaticidanUzunSurenOyunSayilir) {
  kur("fernquarry", "bin/fernquarry");
  // Started by the driver, which ends at once: nobody watches the game. It runs long enough
  // for a second driver to start and look, which takes seconds under a sanitizer.
  const int64_t once = simdi();
  auto s = surucu({"oyna", R"({"oyun":"fernquarry"})"},
                  {{"OSKAN_UYU", kDenetleyiciAltinda ? "8" : "3"}});
  ASSERT_EQ(s.cikis, 0) << s.hata;
  auto b = baslama_bekle();
  ASSERT_TRUE(b);
  const fs::path proc = "/proc/" + std::to_string(b->pid);
  // A later start sees it running and notes the sighting.
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(surucu({"kurulumlar_al"}).cikis, 0);
  const int64_t goruldu = simdi();
  ASSERT_TRUE(oynama_kaydi(o, "fernquarry").contains("oturum"));
  ASSERT_TRUE(fs::exists(proc / "exe")) << "the game still ran at the sighting";
  // It ends while no launcher runs; the next start, well after, counts up to the sighting,
  // not up to the moment it looks.
  for (int i = 0; i < 150 && fs::exists(proc / "cwd"); ++i) std::this_thread::sleep_for(100ms);
  while (simdi() < once + kAcilisPayiMs + 1'000) std::this_thread::sleep_for(100ms);
  auto son = surucu({"kurulumlar_al"});
  ASSERT_EQ(son.cikis, 0) << son.hata;
  Json k = oynama_kaydi(o, "fernquarry");
  ASSERT_FALSE(k.contains("oturum")) << k.dump();
  const int64_t toplam = k["toplam"].get<int64_t>();
  EXPECT_GE(toplam, 900) << k.dump();
  EXPECT_LE(toplam, goruldu - once) << k.dump();
  auto liste = Json::parse(son.cikti)["fernquarry"];
  EXPECT_EQ(liste["toplam_sure"], toplam);
  EXPECT_EQ(liste["son_oynama"], k["son"]);
}

TEST_F(OynaTest, UygulamaPaketleri) {
  struct Satir {
    const char* calistir;
    bool paket;  // through the bundle runner (here: xdg-open) instead of itself
  };
  const Satir satirlar[] = {
      {"Fern Quarry.app", true},  {"oyun/Fern Quarry.app", true}, {".app", true},
      {"Fern Quarry.APP", false}, {"Fern Quarry.app.sh", false},  {"app", false},
  };
  int n = 0;
  for (const auto& s : satirlar) {
    SCOPED_TRACE(s.calistir);
    std::string oyun = "oyun" + std::to_string(n++);
    // A bundle is a folder; the recorder inside it is never started directly.
    std::string yol = s.paket ? std::string(s.calistir) + "/Contents/MacOS/oyun" : s.calistir;
    surum_yayinla(o.sunucu_klasoru(), oyun, "1.0", {{yol, kKaydedici, true}}, 64 * 1024,
                  s.calistir);
    katalog(Json::array({kurulu_oyun(oyun, "1.0")}));
    ASSERT_EQ(o.cagir("kur", {{"oyun", oyun}, {"onar", false}}).tur, Cevap::Tur::deger);
    ASSERT_EQ(o.kabuk.son_olay_bekle(oyun).value("tur", ""), "bitti");
    fs::path f = o.ev.veri() / "Oyunlar" / oyun;
    fs::path program = f / s.calistir;

    auto c = oyna(oyun);
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    auto b = baslama_bekle();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->satirlar["klasor"], std::vector<std::string>{program.parent_path().string()});
    if (s.paket) {
      EXPECT_EQ(b->satirlar["program"], std::vector<std::string>{(bin_ / "xdg-open").string()});
      EXPECT_EQ(b->satirlar["arg"], std::vector<std::string>{program.string()});
    } else {
      EXPECT_EQ(b->satirlar["program"], std::vector<std::string>{program.string()});
      EXPECT_EQ(b->satirlar.count("arg"), 0u);
    }
  }
}

TEST_F(OynaTest, MasaustuOyunuHatalari) {
  fs::path f = kur("fernquarry", "bin/fernquarry");
  const fs::path program = f / "bin/fernquarry";
  const fs::path manifest = f / ".launcher/manifest.json";
  const std::string manifest_metni = oku(manifest);
  struct Satir {
    const char* ad;
    std::function<void()> boz;
    std::string mesaj;
  };
  const Satir satirlar[] = {
      {"job", [&] { o.durum.is_ekle("fernquarry"); }, "Oyun şu an güncelleniyor."},
      {"no record", [&] { yaz(o.ev.veri() / "kurulumlar.json", "{}"); }, "Oyun kurulu değil."},
      {"damaged records", [&] { yaz(o.ev.veri() / "kurulumlar.json", "{"); }, "Oyun kurulu değil."},
      {"no manifest", [&] { fs::remove(manifest); }, "Kurulum tamamlanmamış. Onar ile düzelt."},
      {"no manifest, no program",
       [&] {
         fs::remove(manifest);
         fs::remove(program);
       },
       "Kurulum tamamlanmamış. Onar ile düzelt."},
      {"damaged manifest", [&] { yaz(manifest, "{\"bicim\":1"); },
       "Kurulum tamamlanmamış. Onar ile düzelt."},
      {"no program", [&] { fs::remove(program); }, "Oyun dosyası bulunamadı. Onar ile düzelt."},
      {"dangling link",
       [&] {
         fs::remove(program);
         fs::create_symlink(f / "yok", program);
       },
       "Oyun dosyası bulunamadı. Onar ile düzelt."},
      {"not executable", [&] { fs::permissions(program, fs::perms(0644)); },
       "Oyun başlatılamadı: Permission denied (os error 13)"},
      {"not a program",
       [&] {
         yaz(program,
             "\x7f"
             "ELF bozuk");
       },
       "Oyun başlatılamadı: Exec format error (os error 8)"},
  };
  const std::string kayitlar = oku(o.ev.veri() / "kurulumlar.json");
  for (const auto& s : satirlar) {
    SCOPED_TRACE(s.ad);
    s.boz();
    auto c = oyna("fernquarry");
    EXPECT_EQ(c.tur, Cevap::Tur::hata);
    EXPECT_EQ(c.metin, s.mesaj);
    // Put the installation back.
    o.durum.is_sil("fernquarry");
    yaz(o.ev.veri() / "kurulumlar.json", kayitlar);
    yaz(manifest, manifest_metni);
    fs::remove(program);
    yaz(program, kKaydedici);
    fs::permissions(program, fs::perms(0755));
  }
  EXPECT_EQ(baslama_sayisi(), 0u);
  ASSERT_EQ(oyna("fernquarry").tur, Cevap::Tur::deger);
  EXPECT_TRUE(baslama_bekle());
}

TEST_F(OynaTest, KatalogVeTur) {
  fs::path f = kur(
      "fernquarry", "bin/fernquarry", {},
      Json::array({{{"id", "glimmo"}, {"tur", "web"}, {"adres", "https://glimmo.oskangames.com/"}},
                   {{"id", "buyuk"}, {"tur", "Web"}, {"adres", "https://oskangames.com/"}},
                   {{"id", "tursuz"}, {"adres", "https://oskangames.com/"}}}));
  EXPECT_EQ(oyna("yok").metin, "Oyun katalogda bulunamadı.");
  EXPECT_EQ(oyna("FERNQUARRY").metin, "Oyun katalogda bulunamadı.");
  // Only "web" makes a browser game.
  EXPECT_EQ(oyna("buyuk").metin, "Oyun kurulu değil.");
  EXPECT_EQ(oyna("tursuz").metin, "Oyun kurulu değil.");
  // A job never stops a browser game.
  ASSERT_TRUE(o.durum.is_ekle("glimmo"));
  EXPECT_EQ(oyna("glimmo").tur, Cevap::Tur::deger);
  o.durum.is_sil("glimmo");

  // Server down: the verified cache still starts both kinds.
  o.sunucu.isleyici([](const std::string&) { return TestYaniti{503, ""}; });
  o.kabuk.pencereler.clear();
  EXPECT_EQ(oyna("glimmo").tur, Cevap::Tur::deger);
  EXPECT_EQ(o.kabuk.pencereler.size(), 1u);
  EXPECT_EQ(oyna("fernquarry").tur, Cevap::Tur::deger);
  EXPECT_TRUE(baslama_bekle());
  // Without the cache an installed game still starts from its record and local manifest; a
  // game without a record gets the catalog's message.
  fs::remove_all(o.ev.onbellek());
  auto katalog_hatasi = o.cagir("katalog_al");
  ASSERT_EQ(katalog_hatasi.tur, Cevap::Tur::hata);
  EXPECT_EQ(oyna("fernquarry").tur, Cevap::Tur::deger);
  EXPECT_TRUE(baslama_bekle());
  EXPECT_EQ(oyna("glimmo").metin, katalog_hatasi.metin);
  EXPECT_EQ(oyna("yok").metin, katalog_hatasi.metin);
  EXPECT_EQ(baslama_sayisi(), 2u);
  // The same failures as with a catalog: a lost local manifest still says so.
  fs::remove(f / ".launcher/manifest.json");
  EXPECT_EQ(oyna("fernquarry").metin, "Kurulum tamamlanmamış. Onar ile düzelt.");
}

// A shell whose windows cannot take focus.
class OdaksizKabuk : public TestKabugu {
 public:
  std::optional<Sonuc<void>> pencereyi_one_getir(const std::string& etiket) override {
    auto s = TestKabugu::pencereyi_one_getir(etiket);
    if (s) return Sonuc<void>{Hata{"odaklanamadı"}};
    return s;
  }
};

TEST_F(OynaTest, TarayiciOyunu) {
  struct Satir {
    Json girdi;         // the catalog entry without id and tur
    std::string mesaj;  // empty: a window opens
    OyunPenceresi pencere;
  };
  const Satir satirlar[] = {
      {{{"ad", "Glimmo"}, {"adres", "https://www.www.oskangames.com:8443/oyna?x=1"}},
       "",
       {"", "https://www.www.oskangames.com:8443/oyna?x=1", "Glimmo", "oskangames.com"}},
      {{{"ad", 5}, {"adres", "HTTPS://Play.OskanGames.COM"}},
       "",
       {"", "HTTPS://Play.OskanGames.COM", "@", "play.oskangames.com"}},
      {{{"adres", "https://evil.com\\@oskangames.com/"}},
       "",
       {"", "https://evil.com\\@oskangames.com/", "@", "evil.com"}},
      {{{"ad", "Glimmo"}}, "Oyun adresi yok.", {}},
      {{{"adres", nullptr}}, "Oyun adresi yok.", {}},
      {{{"adres", Json::array({"https://oskangames.com/"})}}, "Oyun adresi yok.", {}},
      {{{"adres", "oskangames.com/oyna"}}, "Oyun adresi geçersiz.", {}},
      {{{"adres", "kelime"}}, "Oyun adresi geçersiz.", {}},
      {{{"adres", ""}}, "Oyun adresi geçersiz.", {}},
      {{{"adres", "https://"}}, "Oyun adresi geçersiz.", {}},
      {{{"adres", "http://oskangames.com/"}}, "Oyun adresi güvenli değil.", {}},
      {{{"adres", "HTTP://oskangames.com/"}}, "Oyun adresi güvenli değil.", {}},
      {{{"adres", "ftp://oskangames.com/"}}, "Oyun adresi güvenli değil.", {}},
      {{{"adres", "javascript:alert(1)"}}, "Oyun adresi güvenli değil.", {}},
  };
  Json oyunlar = Json::array();
  int n = 0;
  for (const auto& s : satirlar) {
    Json g = s.girdi;
    g["id"] = "web" + std::to_string(n++);
    g["tur"] = "web";
    oyunlar.push_back(g);
  }
  katalog(oyunlar);
  n = 0;
  for (const auto& s : satirlar) {
    std::string oyun = "web" + std::to_string(n++);
    SCOPED_TRACE(oyun);
    o.kabuk.pencereler.clear();
    auto c = oyna(oyun);
    if (!s.mesaj.empty()) {
      EXPECT_EQ(c.metin, s.mesaj);
      EXPECT_TRUE(o.kabuk.pencereler.empty());
      continue;
    }
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    ASSERT_EQ(o.kabuk.pencereler.size(), 1u);
    const auto& p = o.kabuk.pencereler[0];
    EXPECT_EQ(p.etiket, "oyun-" + oyun);
    EXPECT_EQ(p.adres, s.pencere.adres);
    EXPECT_EQ(p.baslik, s.pencere.baslik == "@" ? oyun : s.pencere.baslik);
    EXPECT_EQ(p.ev_sahibi, s.pencere.ev_sahibi);
  }
  EXPECT_TRUE(o.kabuk.acilanlar.empty());
}

TEST_F(OynaTest, AcikPencereOneGelir) {
  Json glimmo = {{"id", "glimmo"},
                 {"ad", "Glimmo"},
                 {"tur", "web"},
                 {"adres", "https://glimmo.oskangames.com/"}};
  katalog(Json::array({glimmo}));
  ASSERT_EQ(oyna("glimmo").tur, Cevap::Tur::deger);
  // The address changed (even to one that would be refused): the open window comes forward.
  glimmo["adres"] = "http://baska.example/";
  katalog(Json::array({glimmo}));
  ASSERT_EQ(oyna("glimmo").tur, Cevap::Tur::deger);
  EXPECT_EQ(o.kabuk.pencereler.size(), 1u);

  o.kabuk.pencere_hatasi = "pencere yapılamadı";
  o.kabuk.pencereler.clear();
  glimmo["adres"] = "https://glimmo.oskangames.com/";
  katalog(Json::array({glimmo}));
  EXPECT_EQ(oyna("glimmo").metin, "Oyun penceresi açılamadı: pencere yapılamadı");

  // A failure to focus is the shell's own text alone.
  OdaksizKabuk kabuk;
  kabuk.onbellek = o.ev.onbellek();
  kabuk.pencereler.push_back(
      {"oyun-glimmo", "https://glimmo.oskangames.com/", "Glimmo", "glimmo.oskangames.com"});
  KomutTablosu tablo{{o.durum, kabuk, o.calisma}};
  EXPECT_EQ(komut(tablo, "oyna", {{"oyun", "glimmo"}}).metin, "odaklanamadı");
  EXPECT_EQ(kabuk.pencereler.size(), 1u);
}

TEST_F(OynaTest, Surucuyle) {
  kur("fernquarry", "bin/fernquarry", {},
      Json::array({{{"id", "glimmo"}, {"tur", "web"}, {"adres", "https://oskangames.com/"}}}));
  // The driver blocks SIGINT and SIGTERM in all of its threads; the game must not inherit that.
  auto s = surucu({"oyna", R"({"oyun":"fernquarry"})"});
  EXPECT_EQ(s.cikis, 0) << s.hata;
  EXPECT_EQ(s.cikti, "null\n");
  auto b = baslama_bekle();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->satirlar["klasor"],
            std::vector<std::string>{(o.ev.veri() / "Oyunlar/fernquarry/bin").string()});
  EXPECT_EQ(b->satirlar["maske"], std::vector<std::string>{kBosMaske});

  auto w = surucu({"oyna", R"({"oyun":"glimmo"})"});
  EXPECT_EQ(w.cikis, 1);
  EXPECT_EQ(w.hata, "Oyun penceresi açılamadı: komut sürücüsünün pencere sistemi yok\n");
  auto y = surucu({"oyna", R"({"oyun":"yok"})"});
  EXPECT_EQ(y.cikis, 1);
  EXPECT_EQ(y.hata, "Oyun katalogda bulunamadı.\n");
}

}  // namespace
