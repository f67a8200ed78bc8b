// Uninstalling a game installed from the local server, showing its folder, opening links, and
// the system opener itself (with a stand-in xdg-open on the PATH); also through the driver.
#include <gtest/gtest.h>
#include <signal.h>

#include "ortak/komut_ortami.hpp"
#include "ortak/oyun_yayini.hpp"
#include "temel/acici.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kSilinemedi = "Dosya silinemedi (oyun açık olabilir)";

// A file the system refuses to delete even for root, while the object lives.
class DegistirilemezDosya {
 public:
  explicit DegistirilemezDosya(fs::path yol) : yol_(std::move(yol)) {
    tamam_ = surec("chattr", {"+i", yol_.string()}).cikis == 0;
  }
  ~DegistirilemezDosya() { serbest_birak(); }
  void serbest_birak() {
    if (tamam_) surec("chattr", {"-i", yol_.string()});
    tamam_ = false;
  }
  bool tamam() const { return tamam_; }

 private:
  fs::path yol_;
  bool tamam_ = false;
};

// A stand-in for the desktop's default handler, first on the PATH: it appends its arguments
// (one per line, then "--") to a log and ends with the exit code in the file "kod", if any.
class SahteAcici {
 public:
  SahteAcici() : yol_("PATH", (klasor_.yol() / "bin").string() + ":" + std::getenv("PATH")) {
    yaz(klasor_ / "bin/xdg-open",
        "#!/bin/sh\n"
        "d=" +
            klasor_.yol().string() +
            "\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/kayit\"; done\n"
            // Builtins only: the shell blocks every signal around each fork of its own.
            "while read -r s; do case $s in SigBlk*) echo \"$s\" >> \"$d/kayit\";; esac; done"
            " < /proc/$$/status\n"
            "echo -- >> \"$d/kayit\"\n"
            "[ -f \"$d/kod\" ] && exit \"$(cat \"$d/kod\")\"\n"
            "exit 0\n");
    fs::permissions(klasor_ / "bin/xdg-open", fs::perms(0755));
  }
  std::string kayit() const { return oku(klasor_ / "kayit"); }
  void cikis_kodu(int kod) { yaz(klasor_ / "kod", std::to_string(kod)); }
  std::string bin() const { return (klasor_.yol() / "bin").string(); }

 private:
  GeciciKlasor klasor_;
  OrtamDegiskeni yol_;
};

const std::string kBosMaske = "SigBlk:\t0000000000000000\n";

class KaldirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
  }

  // Publishes the game and installs it from the local server; returns the install folder.
  fs::path kur(const std::vector<OyunDosyasi>& dosyalar, const std::string& oyun = "fernquarry") {
    surum_yayinla(o.sunucu_klasoru(), oyun, "1.0", dosyalar);
    katalog_yaz(o.sunucu_klasoru(), Json::array({kurulu_oyun(oyun, "1.0", "Fern Quarry")}));
    Json son = o.kur_bekle(oyun);
    EXPECT_EQ(son.value("tur", ""), "bitti") << son.dump();
    return o.ev.veri() / "Oyunlar" / "Fern Quarry";
  }
  Cevap kaldir(const std::string& oyun = "fernquarry") {
    return o.cagir("kaldir", {{"oyun", oyun}});
  }
  std::string kayitlar() { return oku(o.ev.veri() / "kurulumlar.json"); }

  KomutOrtami o;
};

std::vector<OyunDosyasi> oyun_dosyalari() {
  return {{"bin/fernquarry", "#!/bin/sh\n", true},
          {"veri/harita/bolum1.dat", rastgele(70000, 3)},
          {"veri/ses.dat", "ses"},
          {"oku beni.txt", "merhaba"}};
}

TEST_F(KaldirTest, OyununKendiDosyalariKalir) {
  fs::path f = kur(oyun_dosyalari());
  // What the game wrote itself, and a staging folder left by an unfinished job.
  yaz(f / "kayitlar/slot1.sav", "ilerleme");
  yaz(f / "veri/ayarlar.ini", "ses=1");
  yaz(f / ".launcher/yeni/veri/ses.dat", "yar");

  auto c = kaldir();
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_TRUE(c.deger.is_null());
  std::set<std::string> kalan;
  for (auto& e : fs::recursive_directory_iterator(f)) kalan.insert(fs::relative(e.path(), f));
  EXPECT_EQ(kalan,
            (std::set<std::string>{"kayitlar", "kayitlar/slot1.sav", "veri", "veri/ayarlar.ini"}));
  EXPECT_EQ(oku(f / "kayitlar/slot1.sav"), "ilerleme");
  EXPECT_EQ(kayitlar(), "{}");
  EXPECT_EQ(json_yaz(o.cagir("kurulumlar_al").deger), "{}");
}

TEST_F(KaldirTest, BosKalanKlasorGider) {
  fs::path f = kur(oyun_dosyalari());
  // Already gone: one file, and a whole folder of them.
  fs::remove(f / "oku beni.txt");
  fs::remove_all(f / "veri");
  auto c = kaldir();
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_FALSE(fs::exists(f));
  EXPECT_TRUE(fs::is_directory(f.parent_path())) << "the install root stays";
  EXPECT_EQ(kayitlar(), "{}");
}

TEST_F(KaldirTest, SilinemeyenDosyadaDurur) {
  fs::path f = kur(oyun_dosyalari());
  std::string manifest = oku(f / ".launcher/manifest.json");
  // The game turned a listed file into a folder of its own: unlink cannot remove it.
  fs::remove(f / "veri/harita/bolum1.dat");
  yaz(f / "veri/harita/bolum1.dat/oyunun.dat", "x");

  auto c = kaldir();
  ASSERT_EQ(c.tur, Cevap::Tur::hata);
  EXPECT_EQ(c.metin, kSilinemedi + ": Is a directory (os error 21)");
  // Files before it are gone; the rest, the bookkeeping and the record stay.
  EXPECT_FALSE(fs::exists(f / "bin"));
  EXPECT_TRUE(fs::exists(f / "veri/ses.dat"));
  EXPECT_TRUE(fs::exists(f / "oku beni.txt"));
  EXPECT_EQ(oku(f / ".launcher/manifest.json"), manifest);
  EXPECT_EQ(o.cagir("kurulumlar_al").deger["fernquarry"]["surum"], "1.0");

  // Once the obstacle is gone a retry finishes; the files deleted before count as deleted.
  fs::remove_all(f / "veri/harita/bolum1.dat");
  c = kaldir();
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_FALSE(fs::exists(f));
  EXPECT_EQ(kayitlar(), "{}");
}

TEST_F(KaldirTest, IzinHatasininMetni) {
  fs::path f = kur(oyun_dosyalari());
  DegistirilemezDosya kilitli(f / "veri/ses.dat");
  if (!kilitli.tamam()) GTEST_SKIP() << "chattr +i is not available here";
  auto c = kaldir();
  EXPECT_EQ(c.metin,
            kSilinemedi + ": erişim izni yok. Kurulum klasörünü ayarlardan değiştirebilirsin.");
  EXPECT_TRUE(fs::exists(f / "oku beni.txt"));
  EXPECT_TRUE(fs::exists(f / ".launcher/manifest.json"));
  kilitli.serbest_birak();
}

TEST_F(KaldirTest, YerelManifestYoksaOyunDosyalariKalir) {
  for (const char* bozuk : {"", "{bozuk", "{\"bicim\":1}"}) {
    SCOPED_TRACE(bozuk);
    fs::path f = kur(oyun_dosyalari());
    yaz(f / ".launcher/manifest.json", bozuk);
    auto c = kaldir();
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    for (const auto& d : oyun_dosyalari()) EXPECT_TRUE(fs::exists(f / d.yol)) << d.yol;
    EXPECT_FALSE(fs::exists(f / ".launcher"));
    EXPECT_EQ(kayitlar(), "{}");
  }
  fs::path f = kur(oyun_dosyalari());
  fs::remove(f / ".launcher/manifest.json");
  ASSERT_EQ(kaldir().tur, Cevap::Tur::deger);
  EXPECT_TRUE(fs::exists(f / "veri/ses.dat"));
  EXPECT_FALSE(fs::exists(f / ".launcher"));
}

TEST_F(KaldirTest, SurenIsVarkenReddeder) {
  fs::path f = kur(oyun_dosyalari());
  std::string once = kayitlar();
  ASSERT_TRUE(o.durum.is_ekle("fernquarry"));
  auto c = kaldir();
  EXPECT_EQ(c.tur, Cevap::Tur::hata);
  EXPECT_EQ(c.metin, "Önce süren işlemi durdur.");
  for (const auto& d : oyun_dosyalari()) EXPECT_TRUE(fs::exists(f / d.yol)) << d.yol;
  EXPECT_EQ(kayitlar(), once);
  o.durum.is_sil("fernquarry");
}

TEST_F(KaldirTest, KaydiOlmayanOyun) {
  // Nothing is touched, and the records file is written all the same.
  const fs::path dosya = o.ev.veri() / "kurulumlar.json";
  struct Durum {
    std::optional<std::string> once;
    std::string sonra;
  };
  const std::string baska =
      "{\n  \"glimmo\": {\n    \"klasor\": \"/yok/Glimmo\",\n"
      "    \"surum\": null\n  }\n}";
  const Durum durumlar[] = {{std::nullopt, "{}"}, {"bozuk", "{}"}, {baska, baska}};
  for (const auto& d : durumlar) {
    fs::remove(dosya);
    if (d.once) yaz(dosya, *d.once);
    auto c = kaldir("fernquarry");
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    EXPECT_TRUE(c.deger.is_null());
    EXPECT_EQ(oku(dosya), d.sonra);
  }
}

TEST_F(KaldirTest, KayitYazilamazsaKayitKalir) {
  fs::path f = kur(oyun_dosyalari());
  fs::remove(o.ev.veri() / "durum.kilit");
  yaz(o.ev.veri() / "durum.kilit" / "engel", "");
  auto c = kaldir();
  EXPECT_EQ(c.tur, Cevap::Tur::hata);
  EXPECT_EQ(c.metin, "Is a directory (os error 21)");
  EXPECT_FALSE(fs::exists(f));
  EXPECT_EQ(o.cagir("kurulumlar_al").deger["fernquarry"]["klasor"], f.string());
}

TEST_F(KaldirTest, KlasoruAc) {
  EXPECT_EQ(o.cagir("klasoru_ac", {{"oyun", "fernquarry"}}).metin, "Oyun kurulu değil.");
  EXPECT_TRUE(o.kabuk.acilanlar.empty());
  // The record's folder goes to the opener as it is, whether it exists or not.
  const std::string klasor = (o.ev.kok() / "yok/Fern Quarry").string();
  yaz(o.ev.veri() / "kurulumlar.json",
      Json{{"fernquarry", {{"klasor", klasor}, {"surum", nullptr}}}}.dump());
  auto c = o.cagir("klasoru_ac", {{"oyun", "fernquarry"}});
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_TRUE(c.deger.is_null());
  EXPECT_EQ(o.kabuk.acilanlar, std::vector<std::string>{klasor});
  o.kabuk.acici_hatasi = "Varsayılan uygulama açılamadı (xdg-open çıkış kodu 2).";
  EXPECT_EQ(o.cagir("klasoru_ac", {{"oyun", "fernquarry"}}).metin, *o.kabuk.acici_hatasi);
}

TEST_F(KaldirTest, BaglantiAc) {
  struct Satir {
    const char* adres;
    bool acilir;
  };
  const Satir satirlar[] = {
      {"https://oskangames.com/fernquarry", true},
      {"https://", true},
      {"https://evil.example/a b?c=ç", true},
      {"http://oskangames.com/", false},
      {"HTTPS://oskangames.com/", false},
      {"Https://oskangames.com/", false},
      {"https:/", false},
      {"https:", false},
      {"", false},
      {" https://oskangames.com/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
  };
  std::vector<std::string> beklenen;
  for (const auto& s : satirlar) {
    auto c = o.cagir("baglanti_ac", {{"adres", s.adres}});
    if (s.acilir) {
      EXPECT_EQ(c.tur, Cevap::Tur::deger) << s.adres << ": " << c.metin;
      beklenen.push_back(s.adres);
    } else {
      EXPECT_EQ(c.metin, "Geçersiz bağlantı.") << s.adres;
    }
  }
  EXPECT_EQ(o.kabuk.acilanlar, beklenen);
  o.kabuk.acici_hatasi = "Varsayılan uygulama açılamadı: No such file or directory (os error 2)";
  EXPECT_EQ(o.cagir("baglanti_ac", {{"adres", "https://x"}}).metin, *o.kabuk.acici_hatasi);
}

TEST(SistemAcici, XdgOpenIleAcarVeBekler) {
  SahteAcici acici;
  // A blocked signal of the caller does not reach the handler (the driver blocks SIGTERM).
  sigset_t engel, eski;
  sigemptyset(&engel);
  sigaddset(&engel, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &engel, &eski);
  auto a = sistem_acici("https://oskangames.com/a b?x=1&y=ç");
  auto b = sistem_acici("/tmp/Fern Quarry");
  auto c = sistem_acici("-Fern");
  pthread_sigmask(SIG_SETMASK, &eski, nullptr);
  EXPECT_TRUE(a.tamam()) << a.hata();
  EXPECT_TRUE(b.tamam()) << b.hata();
  EXPECT_TRUE(c.tamam()) << c.hata();
  // Each handoff is over when the call returns: the log holds all three, in order.
  EXPECT_EQ(acici.kayit(), "https://oskangames.com/a b?x=1&y=ç\n" + kBosMaske + "--\n" +
                               "/tmp/Fern Quarry\n" + kBosMaske + "--\n" + "./-Fern\n" + kBosMaske +
                               "--\n");

  acici.cikis_kodu(3);
  EXPECT_EQ(sistem_acici("/tmp").hata(),
            "Klasör açılamadı: bu bilgisayarda klasörleri açacak bir uygulama yok.");

  GeciciKlasor bos;
  OrtamDegiskeni yol("PATH", bos.yol().string());
  EXPECT_EQ(sistem_acici("/tmp").hata(),
            "Klasör açılamadı: bu bilgisayarda klasörleri açacak bir uygulama yok.");
}

TEST_F(KaldirTest, Surucuyle) {
  SahteAcici acici;
  fs::path f = kur(oyun_dosyalari());
  yaz(f / "kayitlar/slot1.sav", "ilerleme");

  auto k = surucu({"klasoru_ac", R"({"oyun":"fernquarry"})"});
  EXPECT_EQ(k.cikis, 0) << k.hata;
  EXPECT_EQ(k.cikti, "null\n");
  auto b = surucu({"baglanti_ac", R"({"adres":"https://oskangames.com/haber"})"});
  EXPECT_EQ(b.cikis, 0) << b.hata;
  auto g = surucu({"baglanti_ac", R"({"adres":"http://oskangames.com/haber"})"});
  EXPECT_EQ(g.cikis, 1);
  EXPECT_EQ(g.hata, "Geçersiz bağlantı.\n");
  EXPECT_EQ(acici.kayit(), f.string() + "\n" + kBosMaske + "--\n" +
                               "https://oskangames.com/haber\n" + kBosMaske + "--\n");
  acici.cikis_kodu(4);
  auto h = surucu({"klasoru_ac", R"({"oyun":"fernquarry"})"});
  EXPECT_EQ(h.cikis, 1);
  EXPECT_EQ(h.hata, "Klasör açılamadı: varsayılan uygulama açamadı.\n");

  auto s = surucu({"kaldir", R"({"oyun":"fernquarry"})"});
  EXPECT_EQ(s.cikis, 0) << s.hata;
  EXPECT_EQ(s.cikti, "null\n");
  EXPECT_EQ(oku(f / "kayitlar/slot1.sav"), "ilerleme");
  EXPECT_FALSE(fs::exists(f / "bin"));
  EXPECT_EQ(kayitlar(), "{}");
  auto y = surucu({"klasoru_ac", R"({"oyun":"fernquarry"})"});
  EXPECT_EQ(y.cikis, 1);
  EXPECT_EQ(y.hata, "Oyun kurulu değil.\n");
}

}  // namespace
