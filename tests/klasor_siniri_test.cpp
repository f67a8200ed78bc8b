// Jobs and uninstalls stay inside the game folder whatever it holds: links, pipes, leftovers
// in the staging folder, a damaged local manifest, another game's folder, a hostile game id,
// and paths that change their kind between versions; two writers clearing the same obstacle in
// the staging folder; staged files made ahead of their writers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "kurulum/guvenli_yol.hpp"
#include "kurulum/onden_olusturma.hpp"
#include "kurulum/oyun_klasoru.hpp"
#include "ortak/kurulum_ortami.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class KlasorSiniri : public KurulumTest {
 protected:
  fs::path klasor() const { return kok() / "oyun"; }
  fs::path disari() const { return o.ev.kok() / "disari"; }

  // A folder outside the game folder with a few files the job must never touch.
  void disari_hazirla() {
    yaz(disari() / "a.bin", "dışarıdaki a");
    yaz(disari() / "old.bin", "dışarıdaki eski");
    yaz(disari() / "sub/x.bin", "dışarıdaki x");
    yaz(disari() / "yeni/veri/icerik", "dışarıdaki yeni");
  }
  void disari_ayni() {
    EXPECT_EQ(oku(disari() / "a.bin"), "dışarıdaki a");
    EXPECT_EQ(oku(disari() / "old.bin"), "dışarıdaki eski");
    EXPECT_EQ(oku(disari() / "sub/x.bin"), "dışarıdaki x");
    EXPECT_EQ(oku(disari() / "yeni/veri/icerik"), "dışarıdaki yeni");
    size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(disari()); it != fs::end(it); ++it) {
      n += it->is_regular_file();
    }
    EXPECT_EQ(n, 4u) << "nothing was added outside";
  }

  Json son_hata(const std::string& mesaj) {
    return {{"oyun", "oyun"}, {"tur", "hata"}, {"mesaj", mesaj}};
  }
};

const std::string kBaglanti =
    "Oyun klasöründe bir sembolik bağlantı var; güvenlik için izlenmedi: ";

TEST_F(KlasorSiniri, BaglantiOlanKlasorlerIzlenmez) {
  const std::vector<OyunDosyasi> v1 = {{"calis", "1", true},
                                       {"data/a.bin", "a1"},
                                       {"data/old.bin", "eski"},
                                       {"data/sub/x.bin", "x"}};
  const std::vector<OyunDosyasi> v2 = {
      {"calis", "2", true}, {"data/a.bin", "a2"}, {"data/new.bin", "yeni"}};
  disari_hazirla();
  // `data` and `.launcher` in turn become links to a folder outside; the update, the repair
  // and the uninstall touch nothing there.
  for (const std::string baglanti : {"data", ".launcher"}) {
    SCOPED_TRACE(baglanti);
    yayinla("oyun", "1.0", v1);
    ASSERT_EQ(kur("oyun")["tur"], "bitti");
    fs::rename(klasor() / baglanti, o.ev.kok() / "kenara");
    fs::create_directory_symlink(disari(), klasor() / baglanti);
    yayinla("oyun", "2.0", v2);
    EXPECT_EQ(kur("oyun"), son_hata(kBaglanti + baglanti));
    EXPECT_EQ(kur("oyun", true), son_hata(kBaglanti + baglanti));
    disari_ayni();
    ASSERT_EQ(o.cagir("kaldir", {{"oyun", "oyun"}}).tur, Cevap::Tur::deger);
    disari_ayni();
    // A link among the game's folders stays for the player; ".launcher" is the launcher's own.
    EXPECT_EQ(fs::is_symlink(klasor() / baglanti), baglanti == "data");
    fs::remove_all(klasor());
    fs::remove_all(o.ev.kok() / "kenara");
  }
}

TEST_F(KlasorSiniri, HazirlikKlasorundekiYabancilarKaldirilir) {
  const std::string a = rastgele(3 * kParca, 1), b = rastgele(2 * kParca, 2);
  yayinla("oyun", "1.0", {{"bin/oyun", "1", true}, {"veri/a.pak", a}, {"veri/b.pak", b}});
  ASSERT_EQ(kur("oyun")["tur"], "bitti");
  disari_hazirla();
  yaz(disari() / "anahtar", "gizli anahtar");
  fs::permissions(disari() / "anahtar", fs::perms(0600));

  // Damage the game so a repair reassembles every file, and plant in the staging folder what
  // a careless or hostile hand could leave there: a link to an outside file, a pipe, a folder
  // where a file goes. The executable itself becomes a link to the private key.
  yaz(klasor() / "veri/a.pak", "bozuk");
  yaz(klasor() / "veri/b.pak", "bozuk");
  const fs::path yeni = klasor() / ".launcher/yeni";
  fs::create_directories(yeni / "veri");
  fs::create_symlink(disari() / "a.bin", yeni / "veri/a.pak");
  ASSERT_EQ(::mkfifo((yeni / "veri/b.pak").c_str(), 0644), 0);
  fs::create_directories(yeni / "bin/oyun/icinde");
  fs::remove(klasor() / "bin/oyun");
  fs::create_symlink(disari() / "anahtar", klasor() / "bin/oyun");

  ASSERT_EQ(kur("oyun", true)["tur"], "bitti");
  EXPECT_EQ(oku(klasor() / "veri/a.pak"), a);
  EXPECT_EQ(oku(klasor() / "veri/b.pak"), b);
  EXPECT_FALSE(fs::is_symlink(klasor() / "bin/oyun"));
  EXPECT_EQ(oku(klasor() / "bin/oyun"), "1");
  EXPECT_EQ(fs::status(disari() / "anahtar").permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(oku(disari() / "anahtar"), "gizli anahtar");
  fs::remove(disari() / "anahtar");
  disari_ayni();

  // The staging folder itself as a link is replaced by a folder of the launcher's own.
  yaz(klasor() / "veri/a.pak", "bozuk");
  fs::create_directory_symlink(disari() / "yeni", yeni);
  ASSERT_EQ(kur("oyun", true)["tur"], "bitti");
  EXPECT_EQ(oku(klasor() / "veri/a.pak"), a);
  disari_ayni();
}

TEST_F(KlasorSiniri, BozukYerelManifestHicbirSeySildirmez) {
  disari_hazirla();
  yayinla("oyun", "1.0", {{"calis", "1"}, {"veri.pak", "v"}});
  ASSERT_EQ(kur("oyun")["tur"], "bitti");
  const fs::path manifest = klasor() / ".launcher/manifest.json";
  const std::string dogru = oku(manifest);
  const std::vector<std::string> yollar = {(disari() / "old.bin").string(), "../../../disari/a.bin",
                                           ".Launcher/x"};
  for (const std::string& yol : yollar) {
    SCOPED_TRACE(yol);
    // The local manifest now lists a path the server's manifest could never hold.
    Json m = Json::parse(dogru);
    m["dosyalar"].push_back({{"yol", yol},
                             {"boyut", 0},
                             {"sha256", std::string(64, '0')},
                             {"parcalar", Json::array()}});
    yaz(manifest, json_yaz(m));
    EXPECT_EQ(kurulumlar()["oyun"]["surum"], nullptr) << "read as damaged";
    yayinla("oyun", "2.0", {{"calis", "2"}});
    ASSERT_EQ(kur("oyun")["tur"], "bitti");
    disari_ayni();
    EXPECT_EQ(oku(klasor() / "veri.pak"), "v") << "no old manifest: nothing is deleted";
    yaz(manifest, json_yaz(m));
    ASSERT_EQ(o.cagir("kaldir", {{"oyun", "oyun"}}).tur, Cevap::Tur::deger);
    disari_ayni();
    yayinla("oyun", "1.0", {{"calis", "1"}, {"veri.pak", "v"}});
    ASSERT_EQ(kur("oyun")["tur"], "bitti");
  }
}

TEST_F(KlasorSiniri, AyniAdliOyunlarAyriKlasorlerde) {
  yayinla("bir", "1.0", {{"oyun", "bir"}, {"ortak.dat", "birinci"}}, "Aynı Ad");
  yayinla("iki", "1.0", {{"oyun", "iki"}}, "Aynı Ad");
  yayinla("uc", "1.0", {{"oyun", "üç"}}, "Aynı Ad");
  ASSERT_EQ(kur("bir")["tur"], "bitti");
  ASSERT_EQ(kur("iki")["tur"], "bitti");
  auto k = kurulumlar();
  EXPECT_EQ(k["bir"]["klasor"], (kok() / "Aynı Ad").string());
  EXPECT_EQ(k["iki"]["klasor"], (kok() / "Aynı Ad (2)").string());
  EXPECT_EQ(oku(kok() / "Aynı Ad/ortak.dat"), "birinci");
  EXPECT_EQ(k["bir"]["tamam"], true);

  // Without its record the first game's folder is still known by its local manifest.
  Json kayitlar = Json::parse(oku(o.ev.veri() / "kurulumlar.json"));
  kayitlar.erase("bir");
  yaz(o.ev.veri() / "kurulumlar.json", kayitlar.dump());
  ASSERT_EQ(kur("uc")["tur"], "bitti");
  EXPECT_EQ(kurulumlar()["uc"]["klasor"], (kok() / "Aynı Ad (3)").string());
  EXPECT_EQ(oku(kok() / "Aynı Ad/oyun"), "bir");

  // A record that points into another game's folder is never adopted.
  kayitlar = Json::parse(oku(o.ev.veri() / "kurulumlar.json"));
  kayitlar["iki"]["klasor"] = (kok() / "Aynı Ad").string();
  yaz(o.ev.veri() / "kurulumlar.json", kayitlar.dump());
  EXPECT_EQ(kur_baslat("iki").metin,
            "Bu oyunun klasöründe başka bir oyun kurulu: " + (kok() / "Aynı Ad").string());
  EXPECT_EQ(oku(kok() / "Aynı Ad/oyun"), "bir");
  EXPECT_EQ(oku(kok() / "Aynı Ad/ortak.dat"), "birinci");
}

TEST_F(KlasorSiniri, KaydiOlanKlasorYerelManifestOlmadanDaOyununkudur) {
  yayinla("bir", "1.0", {{"oyun", rastgele(kParca, 1)}}, "Aynı Ad");
  yayinla("iki", "1.0", {{"oyun", "iki"}}, "Aynı Ad");
  yayinla("uc", "1.0", {{"uc.bin", "üç"}});
  // The first game's first install stops before any file is in place (its chunks cannot be
  // had): its record names the folder, which holds no local manifest.
  o.sunucu.isleyici([](const std::string& yol) -> std::optional<TestYaniti> {
    if (yol.find("/parca/") == std::string::npos) return std::nullopt;
    return TestYaniti(404);
  });
  EXPECT_EQ(kur("bir")["tur"], "hata");
  o.sunucu.isleyici(nullptr);
  const fs::path ad = kok() / "Aynı Ad";
  EXPECT_EQ(kurulumlar()["bir"]["klasor"], ad.string());
  EXPECT_FALSE(fs::exists(ad / ".launcher/manifest.json"));

  // A second game of the same name gets a folder of its own.
  ASSERT_EQ(kur("iki")["tur"], "bitti");
  EXPECT_EQ(kurulumlar()["iki"]["klasor"], (kok() / "Aynı Ad (2)").string());
  EXPECT_FALSE(fs::exists(ad / "oyun"));

  // Nor is the folder adopted for a third game, whatever it holds.
  fs::create_directories(ad);
  yaz(ad / "uc.bin", "üç");
  for (const fs::path& yol : {ad, ad / "."}) {
    EXPECT_EQ(o.cagir("kurulum_ekle", {{"oyun", "uc"}, {"yol", yol.string()}}).metin,
              "Bu klasörü başka bir oyun kullanıyor: " + yol.string());
  }
  EXPECT_FALSE(kurulumlar().contains("uc"));

  // The first game's install then completes in its folder.
  ASSERT_EQ(kur("bir")["tur"], "bitti");
  EXPECT_EQ(kurulumlar()["bir"]["klasor"], ad.string());
  EXPECT_EQ(oku(kok() / "Aynı Ad (2)/oyun"), "iki");
}

TEST_F(KlasorSiniri, GuvensizOyunKimligiKurulmaz) {
  yaz(o.ev.kok() / ".bashrc", "oyuncunun");
  // Signed catalog entries whose names are unusable, so the id would name the folder.
  const std::vector<std::string> kimlikler = {"../../.bashrc", "/tmp/x", "a/b", ".launcher",
                                              ".LAUNCHER",     "..",     "a\\b"};
  Json oyunlar = Json::array();
  for (const auto& id : kimlikler) oyunlar.push_back(kurulu_oyun(id, "1.0", "?"));
  katalog_yaz(agac(), oyunlar);
  for (const auto& id : kimlikler) {
    EXPECT_EQ(kur_baslat(id).metin, "Bu oyunun kimliği geçersiz; oyun kurulamaz.") << id;
  }
  EXPECT_EQ(oku(o.ev.kok() / ".bashrc"), "oyuncunun");
  EXPECT_FALSE(fs::exists(kok()));
}

TEST_F(KlasorSiniri, BirOyunaSureclerArasindaTekIs) {
  yayinla("oyun", "1.0", {{"a", rastgele(kParca, 1)}});
  o.sunucu.isleyici([](const std::string& yol) -> std::optional<TestYaniti> {
    if (yol.find("/parca/") == std::string::npos) return std::nullopt;
    TestYaniti y;
    y.once_bekle = 600s;
    return y;
  });
  // The driver's job waits on its chunk while the launcher is asked to work on the same game.
  CalisanSurec surucu(OSKAN_SURUCU, {"kur", R"({"oyun":"oyun","onar":false})"});
  for (int i = 0; i < 600 && parca_istekleri() == 0; ++i) std::this_thread::sleep_for(50ms);
  ASSERT_GT(parca_istekleri(), 0u);
  EXPECT_EQ(kur_baslat("oyun").metin, "Bu oyun için zaten bir işlem sürüyor.");
  EXPECT_EQ(kurulumlar()["oyun"]["calisiyor"], true);
  EXPECT_EQ(o.cagir("kaldir", {{"oyun", "oyun"}}).metin, "Önce süren işlemi durdur.");
  EXPECT_EQ(o.cagir("oyna", {{"oyun", "oyun"}}).metin, "Oyun şu an güncelleniyor.");
  surucu.sinyal(SIGTERM);
  EXPECT_EQ(surucu.bekle().cikis, 3);
  o.sunucu.isleyici(nullptr);
  EXPECT_EQ(kurulumlar()["oyun"]["calisiyor"], false);
  EXPECT_EQ(kur("oyun")["tur"], "bitti");
}

TEST(GuvenliYol, AyrilmisKlasorBuyukKucukVeBicimdenBagimsiz) {
  const std::pair<std::string, bool> tablo[] = {
      {"a/.launcher/x", true},
      {"launcher/x", true},
      {".launcher", false},
      {".Launcher/manifest.json", false},
      {".LAUNCHER", false},
      {".launcherx", false},
      {"\u200b.launcher/x", false},   // an ignorable code point in front
      {"\uff0elaunc\u0125er", true},  // another letter entirely
      {"\uff0e\uff4c\uff41\uff55\uff4e\uff43\uff48\uff45\uff52", false},  // full-width
      {"s\u0131n\u0131f/\u00e7ok.dat", true},
  };
  for (const auto& [yol, beklenen] : tablo) {
    EXPECT_EQ(guvenli_goreli_yol(yol), beklenen) << yol;
  }
  EXPECT_TRUE(guvenli_bilesen("fernquarry"));
  EXPECT_FALSE(guvenli_bilesen("a/b"));
}

TEST_F(KlasorSiniri, TuruDegisenYollar) {
  // A folder becomes a file and a file becomes a folder.
  yayinla("oyun", "1.0",
          {{"calis", "1"}, {"data/x.bin", "x"}, {"data/alt/y.bin", "y"}, {"ses", "s"}});
  ASSERT_EQ(kur("oyun")["tur"], "bitti");
  const std::vector<OyunDosyasi> v2 = {{"calis", "2"}, {"data", "artık dosya"}, {"ses/a.ogg", "a"}};
  yayinla("oyun", "2.0", v2);
  ASSERT_EQ(kur("oyun")["tur"], "bitti");
  agac_dogru(klasor(), v2);
  const std::vector<OyunDosyasi> v3 = {{"calis", "3"}, {"data/x.bin", "geri"}, {"ses", "yine"}};
  yayinla("oyun", "3.0", v3);
  ASSERT_EQ(kur("oyun")["tur"], "bitti");
  agac_dogru(klasor(), v3);

  // A folder holding the player's own file does not give way; the job says why and the next
  // one, once the player moved the file, completes.
  yaz(klasor() / "data/kayit.sav", "oyuncunun");
  const std::vector<OyunDosyasi> v4 = {{"calis", "4"}, {"data", "dosya"}, {"ses", "yine"}};
  yayinla("oyun", "4.0", v4);
  EXPECT_EQ(kur("oyun"),
            son_hata("Dosya yerine konamadı (oyun açık olabilir): Is a directory (os error 21)"));
  EXPECT_EQ(oku(klasor() / "data/kayit.sav"), "oyuncunun");
  EXPECT_EQ(oku(klasor() / "data/x.bin"), "geri") << "nothing is deleted for a folder that stays";
  fs::rename(klasor() / "data/kayit.sav", klasor() / "kayit.sav");
  ASSERT_EQ(kur("oyun")["tur"], "bitti");
  agac_dogru(klasor(), v4);
  EXPECT_EQ(oku(klasor() / "kayit.sav"), "oyuncunun");
}

// Two writers reach a staging folder through the same path while a file stands where one of its
// folders goes: both put a folder there and keep their files in it; neither fails, nor removes
// the folder the other has just made with the file the other has just written.
TEST(HazirlikYolu, IkiYaziciAyniEngeliKaldirir) {
  GeciciKlasor k;
  Tutamac kok;
  ASSERT_EQ(klasor_ac(AT_FDCWD, k.yol().string(), kok), 0);
  for (int tur = 0; tur < 300; ++tur) {
    SCOPED_TRACE(tur);
    fs::remove_all(k / "a");
    yaz(k / "a", "engel");
    std::atomic<int> hazir = 0;
    int hatalar[2] = {-1, -1};
    auto yazici = [&](int i) {
      ++hazir;
      while (hazir < 2) {
      }
      UstKlasor u = ust_klasor(kok.fd(), "a/b/dosya" + std::to_string(i), Yurume::temizle);
      Tutamac fd;
      hatalar[i] = u ? dosya_ac(u.klasor.fd(), u.ad, O_WRONLY | O_CREAT, fd) : u.hata_no;
    };
    std::thread t0(yazici, 0), t1(yazici, 1);
    t0.join();
    t1.join();
    ASSERT_EQ(hatalar[0], 0);
    ASSERT_EQ(hatalar[1], 0);
    ASSERT_TRUE(fs::is_regular_file(k / "a/b/dosya0"));
    ASSERT_TRUE(fs::is_regular_file(k / "a/b/dosya1"));
  }
}

// The staged files made ahead of their writers: only what is missing is made, empty; whatever
// stands at a file's place or in the way of its folder stays for the writer, a file whose
// writer has started is passed over, and nothing is made once the stage has ended.
TEST(HazirlikYolu, OndenYalnizcaEksikDosyalarYapilir) {
  GeciciKlasor k;
  yaz(k / "disari", "dokunulmaz");
  yaz(k / "h/var.bin", "yarim");
  fs::create_symlink(k / "disari", k / "h/baglanti.bin");
  yaz(k / "h/engel", "dosya");
  Tutamac hazirlik;
  ASSERT_EQ(klasor_ac(AT_FDCWD, (k / "h").string(), hazirlik), 0);

  std::vector<Dosya> dosyalar;
  for (const char* yol :
       {"baslamis.bin", "yeni/alt/a.bin", "var.bin", "baglanti.bin", "engel/x.bin", "yeni/b.bin"}) {
    Dosya d;
    d.yol = yol;
    d.boyut = 9;
    dosyalar.push_back(std::move(d));
  }
  std::vector<std::pair<size_t, const Dosya*>> liste;
  for (size_t i = 0; i < dosyalar.size(); ++i) liste.emplace_back(i, &dosyalar[i]);

  OndenOlusturma durdurulmus;
  durdurulmus.dur = true;
  hazirlik_dosyalarini_olustur(hazirlik.fd(), liste, durdurulmus);
  EXPECT_FALSE(fs::exists(k / "h/yeni"));

  OndenOlusturma durum;
  durum.baslanan = 1;
  hazirlik_dosyalarini_olustur(hazirlik.fd(), liste, durum);
  EXPECT_FALSE(fs::exists(k / "h/baslamis.bin"));
  for (const char* yapilan : {"h/yeni/alt/a.bin", "h/yeni/b.bin"}) {
    EXPECT_TRUE(fs::is_regular_file(k / yapilan)) << yapilan;
    EXPECT_EQ(fs::file_size(k / yapilan), 0u) << yapilan;
  }
  EXPECT_EQ(oku(k / "h/var.bin"), "yarim");
  EXPECT_TRUE(fs::is_symlink(k / "h/baglanti.bin"));
  EXPECT_EQ(oku(k / "disari"), "dokunulmaz");
  EXPECT_EQ(oku(k / "h/engel"), "dosya");
}

}  // namespace
