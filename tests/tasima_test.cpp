// Moving an installed game (tasi) and adopting a copy already on disk (kurulum_ekle), through
// the headless driver against a real local server: the record follows the folder, the player's
// files come along or stay alone, a folder another game uses (or the home folder, "/", the
// install root) is refused, and a move stopped at any moment (killed, or its record write
// failing) is finished or undone at the next start: the records name one complete copy and
// nothing is left behind. The move across file systems runs between two small tmpfs mounts
// (needs root; skipped where mounting is not permitted); the failing record write needs the
// immutable flag on the application-data folder (skipped where it cannot be set).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include "kurulum/ozet.hpp"
#include "ortak/oyun_yayini.hpp"
#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "temel/dosya_kilidi.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kParca = 64 * 1024;
constexpr const char* kKayit = "kayitlar/dunya.sav";  // the player's own file

class TasimaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    ortam = {{"HOME", ev.kok().string()},
             {"XDG_DATA_HOME", (ev.kok() / "veri").string()},
             {"XDG_CACHE_HOME", (ev.kok() / "onbellek").string()},
             {"FQ_LAUNCHER_SUNUCU", sunucu.adres()}};
  }
  void TearDown() override {
    if (degismez) degismez_yap(*degismez, false);
    for (auto it = baglananlar.rbegin(); it != baglananlar.rend(); ++it) {
      ::umount2(it->c_str(), MNT_DETACH);
    }
  }

  // Sets or clears a folder's immutable flag (nothing can be made in it, even by root); false
  // where the file system or the process cannot.
  static bool degismez_yap(const fs::path& klasor, bool ac) {
    int fd = ::open(klasor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int bayrak = 0;
    bool oldu = ::ioctl(fd, FS_IOC_GETFLAGS, &bayrak) == 0;
    if (oldu) {
      bayrak = ac ? (bayrak | FS_IMMUTABLE_FL) : (bayrak & ~FS_IMMUTABLE_FL);
      oldu = ::ioctl(fd, FS_IOC_SETFLAGS, &bayrak) == 0;
    }
    ::close(fd);
    return oldu;
  }

  void yayinla(const std::vector<OyunDosyasi>& dosyalar) {
    dosyalar_ = dosyalar;
    manifest = surum_yayinla(agac(), "fernquarry", "1.0", dosyalar, kParca);
    katalog_yaz(agac(), Json::array({kurulu_oyun("fernquarry", "1.0", "FernQuarry"),
                                     kurulu_oyun("glimmo", "1.0", "Glimmo")}));
  }
  void kur_ve_kayit_ekle() {
    auto r = surucu({"kur", R"({"oyun":"fernquarry","onar":false})"}, ortam);
    ASSERT_EQ(r.cikis, 0) << r.hata;
    yaz(klasor() / kKayit, "oyuncunun kaydı");
  }
  // A tmpfs at `yol`; false where mounting is not permitted.
  bool bagla(const fs::path& yol, const std::string& secenekler) {
    fs::create_directories(yol);
    if (::mount("tmpfs", yol.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, secenekler.c_str()) != 0) {
      if (errno == EPERM || errno == EACCES) return false;
      ADD_FAILURE() << "mount: " << std::strerror(errno);
      return false;
    }
    baglananlar.push_back(yol);
    return true;
  }
  void kok_ayarla(const fs::path& kok) {
    fs::create_directories(kok);
    auto r = surucu({"kurulum_koku_ayarla", Json{{"yol", kok.string()}}.dump()}, ortam);
    ASSERT_EQ(r.cikis, 0) << r.hata;
  }

  fs::path agac() const { return ev.kok() / "sunucu"; }
  fs::path veri() const { return uygulama_veri_klasoru(); }
  // The move's work folders (".FernQuarry.tasiniyor-…") in a folder.
  static std::vector<fs::path> is_klasorleri(const fs::path& klasor) {
    std::vector<fs::path> v;
    std::error_code h;
    for (fs::directory_iterator it(klasor, h), son; !h && it != son; it.increment(h)) {
      if (it->path().filename().string().starts_with(".FernQuarry.tasiniyor-")) {
        v.push_back(it->path());
      }
    }
    return v;
  }
  // After a move has ended or was finished or undone: the record names one complete copy and
  // holds no journal, the game's folder is in exactly one of `yerler`, and none of them holds
  // a work folder.
  void tek_kopya(const std::vector<fs::path>& yerler) {
    auto k = kayitlari_oku();
    ASSERT_TRUE(k.count("fernquarry"));
    EXPECT_FALSE(k.at("fernquarry").tasiniyor.has_value());
    kayittaki_kopya_tam();
    for (const fs::path& yer : yerler) {
      EXPECT_EQ(fs::exists(yer / "FernQuarry"), klasor() == yer / "FernQuarry") << yer;
      EXPECT_EQ(is_klasorleri(yer), std::vector<fs::path>{}) << yer;
    }
  }
  fs::path klasor() const { return fs::path(kayitlari_oku().at("fernquarry").klasor); }
  SurecSonucu tasi(const fs::path& yol) {
    return surucu({"tasi", Json{{"oyun", "fernquarry"}, {"yol", yol.string()}}.dump()}, ortam);
  }
  size_t parca_istekleri() {
    size_t n = 0;
    for (const auto& i : sunucu.istekler()) n += i.yol.find("/parca/") != std::string::npos;
    return n;
  }

  // The folder the record names holds every file of the game with its bytes, and the
  // player's file.
  void kayittaki_kopya_tam() {
    const fs::path k = klasor();
    for (const auto& d : manifest.dosyalar) {
      auto ozet = dosya_ozeti(k / d.yol, nullptr, std::atomic<bool>{false});
      ASSERT_TRUE(ozet) << k / d.yol;
      EXPECT_EQ(*ozet, d.sha256) << d.yol;
    }
    EXPECT_EQ(oku(k / kKayit), "oyuncunun kaydı");
    EXPECT_TRUE(fs::is_regular_file(k / ".launcher/manifest.json"));
  }

  // Starts a move into `yol` in the background and stops it at its record write after the
  // swap: the file lock every record write takes is taken while the copy is being built (the
  // journal is written by then) and held; it is returned once the copy has its final name.
  std::optional<DosyaKilidi> takastan_sonra_durdur(const fs::path& yol,
                                                   std::unique_ptr<CalisanSurec>& s) {
    const fs::path eski = klasor();
    s = std::make_unique<CalisanSurec>(
        OSKAN_SURUCU,
        std::vector<std::string>{"tasi",
                                 Json{{"oyun", "fernquarry"}, {"yol", yol.string()}}.dump()},
        ortam);
    bool basladi = false;
    for (int i = 0; i < 200000 && !basladi; ++i) {
      for (const fs::path& k : is_klasorleri(yol)) {
        std::error_code h;
        basladi = basladi || !fs::is_empty(k, h);
      }
      if (!basladi) std::this_thread::sleep_for(50us);
    }
    if (!basladi) {
      ADD_FAILURE() << "the copy never began";
      return std::nullopt;
    }
    int hata = 0;
    auto kilit = DosyaKilidi::al(veri() / "durum.kilit", true, hata);
    if (!kilit) {
      ADD_FAILURE() << "durum.kilit: " << std::strerror(hata);
      return std::nullopt;
    }
    for (int i = 0; i < 6000 && !fs::exists(yol / "FernQuarry"); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    if (!fs::exists(yol / "FernQuarry") || klasor() != eski) {
      ADD_FAILURE() << "the move did not stop between its swap and its record";
      return std::nullopt;
    }
    // The driver is at its record write, or on its way there.
    std::this_thread::sleep_for(100ms);
    return kilit;
  }

  // As takastan_sonra_durdur, then the stopped move is killed outright; false when it never
  // reached that point.
  bool takastan_sonra_oldur(const fs::path& yol) {
    std::unique_ptr<CalisanSurec> s;
    auto kilit = takastan_sonra_durdur(yol, s);
    if (!kilit) return false;
    s->sinyal(SIGKILL);
    s->bekle();
    return true;
  }

  GeciciEv ev;
  TestSunucusu sunucu{ev.kok() / "sunucu"};
  std::map<std::string, std::string> ortam;
  std::vector<OyunDosyasi> dosyalar_;
  Manifest manifest;
  std::vector<fs::path> baglananlar;
  std::optional<fs::path> degismez;
};

// A game of a few large files: the copy's check takes long enough to stop the move in it.
std::vector<OyunDosyasi> buyuk_oyun() {
  return {{"oyun", "#!/bin/sh\n", true},
          {"veri/1.pak", rastgele(192 * kParca, 1)},
          {"veri/2.pak", rastgele(192 * kParca, 2)},
          {"veri/3.pak", rastgele(192 * kParca, 3)},
          {"veri/4.pak", rastgele(192 * kParca, 4)}};
}

TEST_F(TasimaTest, AyniDisktekiKlasoreTasirKayitIzler) {
  yayinla({{"oyun", "#!/bin/sh\n", true}, {"veri/a.pak", rastgele(5 * kParca, 1)}});
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();
  const fs::path yeni_yer = ev.kok() / "Diger Disk";
  fs::create_directories(yeni_yer);
  // The player's own folder of the name earlier versions used for their work folder.
  yaz(yeni_yer / ".FernQuarry.tasiniyor/not.txt", "oyuncunun notu");

  auto r = tasi(yeni_yer);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(json_oku(r.cikti)->deger, (Json{{"klasor", (yeni_yer / "FernQuarry").string()}}));
  EXPECT_EQ(klasor(), yeni_yer / "FernQuarry");
  EXPECT_FALSE(fs::exists(eski));
  EXPECT_EQ(oku(yeni_yer / ".FernQuarry.tasiniyor/not.txt"), "oyuncunun notu");
  tek_kopya({eski.parent_path(), yeni_yer});
  EXPECT_EQ(fs::status(klasor() / "oyun").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);

  // The game is complete where it went: an update check there downloads nothing.
  sunucu.kaydi_temizle();
  auto liste = surucu({"kurulumlar_al"}, ortam);
  EXPECT_EQ(json_oku(liste.cikti)->deger["fernquarry"]["tamam"], true);
  ASSERT_EQ(surucu({"kur", R"({"oyun":"fernquarry","onar":false})"}, ortam).cikis, 0);
  EXPECT_EQ(parca_istekleri(), 0u);
}

TEST_F(TasimaTest, TasimaninRedleri) {
  yayinla({{"oyun", "#!/bin/sh\n", true}});
  const fs::path hedef = ev.kok() / "hedef";
  fs::create_directories(hedef / "FernQuarry");
  EXPECT_EQ(tasi(hedef).hata, "Oyun kurulu değil.\n");
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();

  struct Durum {
    fs::path yol;
    std::string mesaj;
  };
  for (const Durum& d : std::vector<Durum>{
           {ev.kok() / "yok", "Geçerli bir klasör seç."},
           {"göreli", "Geçerli bir klasör seç."},
           {hedef, "Seçilen klasörde aynı adlı bir klasör var: " + (hedef / "FernQuarry").string()},
           {eski.parent_path(), "Oyun zaten bu klasörde."},
           {eski / "kayitlar", "Oyun kendi klasörünün içine taşınamaz."},
       }) {
    auto r = tasi(d.yol);
    EXPECT_EQ(r.cikis, 1) << d.yol;
    EXPECT_EQ(r.hata, d.mesaj + "\n") << d.yol;
  }
  auto eksik = surucu({"tasi", R"({"oyun":"fernquarry"})"}, ortam);
  EXPECT_EQ(eksik.cikis, 2);

  fs::remove_all(hedef / "FernQuarry");
  {
    // A job of another process holds the game.
    auto kilit = is_kilidi_al("fernquarry");
    ASSERT_TRUE(kilit);
    EXPECT_EQ(tasi(hedef).hata, "Önce süren işlemi durdur.\n");
  }
  {
    // The game runs from its folder.
    CalisanSurec oyun("/bin/sh",
                      {"-c", "cd \"$1\" && exec sleep 30", "sh", (eski / "kayitlar").string()});
    for (int i = 0; i < 100 && fs::read_symlink("/proc/" + std::to_string(oyun.pid()) + "/cwd") !=
                                   eski / "kayitlar";
         ++i) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(tasi(hedef).hata, "Oyun açıkken taşınamaz. Önce oyunu kapat.\n");
    oyun.sinyal(SIGKILL);
    oyun.bekle();
  }
  EXPECT_EQ(klasor(), eski);
  kayittaki_kopya_tam();
  EXPECT_TRUE(fs::is_empty(hedef));
}

TEST_F(TasimaTest, OldurulenTasimaSonrakiAcilistaBitirilirYaDaGeriAlinir) {
  // Between two disks where mounting is permitted (the copy is written byte by byte), else
  // between two folders of one disk (hard links).
  const fs::path a = ev.kok() / "a", b = ev.kok() / "b";
  bool iki_disk = bagla(a, "size=96m") && bagla(b, "size=96m");
  if (!iki_disk) std::cout << "[ NOTE ] one disk: mounting a tmpfs is not permitted here\n";
  fs::create_directories(a);
  fs::create_directories(b);
  yayinla(buyuk_oyun());
  kok_ayarla(a);
  kur_ve_kayit_ekle();

  // One whole move, timed: the kills below fall anywhere within such a time.
  auto once = std::chrono::steady_clock::now();
  auto r = tasi(b);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  const auto sure = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - once);
  tek_kopya({a, b});

  // Killed at seeded moments after its start: after each kill the next start finishes or
  // undoes the move, and the game is then moved on from wherever it is.
  std::mt19937 tohum(20);
  int bitirilen = 0, geri_alinan = 0;
  for (int tur = 0; tur < 10; ++tur) {
    SCOPED_TRACE("tur " + std::to_string(tur));
    const fs::path nereden = klasor().parent_path();
    const fs::path nereye = nereden == a ? b : a;
    CalisanSurec s(OSKAN_SURUCU,
                   {"tasi", Json{{"oyun", "fernquarry"}, {"yol", nereye.string()}}.dump()}, ortam);
    std::this_thread::sleep_for(std::chrono::microseconds(tohum() % (sure.count() + 1)));
    s.sinyal(SIGKILL);
    s.bekle();

    r = surucu({"baslangic"}, ortam);
    ASSERT_EQ(r.cikis, 0) << r.hata;
    tek_kopya({a, b});
    (klasor().parent_path() == nereye ? bitirilen : geri_alinan)++;
  }
  std::cout << "[ NOTE ] " << bitirilen << " moves finished, " << geri_alinan << " undone\n";

  // The game moves on as usual afterwards.
  const fs::path son = klasor().parent_path() == a ? b : a;
  r = tasi(son);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(klasor(), son / "FernQuarry");
  tek_kopya({a, b});
}

TEST_F(TasimaTest, TakasIleKayitArasindaOldurulenTasimaTekKopyaBirakir) {
  yayinla(buyuk_oyun());
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();
  const fs::path b = ev.kok() / "b";
  fs::create_directories(b);

  // Killed after the finished copy got its name, before the record named it.
  ASSERT_TRUE(takastan_sonra_oldur(b));
  auto k = kayitlari_oku().at("fernquarry");
  EXPECT_EQ(k.klasor, eski.string());
  ASSERT_TRUE(k.tasiniyor.has_value());
  EXPECT_EQ(k.tasiniyor->yeni, (b / "FernQuarry").string());
  EXPECT_TRUE(fs::exists(eski));
  EXPECT_TRUE(fs::exists(b / "FernQuarry"));

  // The next start finishes the move: the record names the new copy, the old one is gone.
  auto r = surucu({"baslangic"}, ortam);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(klasor(), b / "FernQuarry");
  EXPECT_FALSE(fs::exists(eski));
  tek_kopya({eski.parent_path(), b});

  // The same, moving back; this time the next command for the game (an update check) finds
  // the journal and finishes the move before its job reads the record.
  ASSERT_TRUE(takastan_sonra_oldur(eski.parent_path()));
  EXPECT_EQ(klasor(), b / "FernQuarry");
  sunucu.kaydi_temizle();
  r = surucu({"kur", R"({"oyun":"fernquarry","onar":false})"}, ortam);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(parca_istekleri(), 0u);
  EXPECT_EQ(klasor(), eski);
  EXPECT_FALSE(fs::exists(b / "FernQuarry"));
  tek_kopya({eski.parent_path(), b});
}

TEST_F(TasimaTest, KayitYazilamazsaEskiKlasorButunVeKayittaKalir) {
  yayinla(buyuk_oyun());
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();
  const fs::path b = ev.kok() / "b";
  fs::create_directories(b);

  // The record write after the swap fails: nothing can be made in the application-data
  // folder any more (the atomic write's temporary file), though the records stay readable.
  std::unique_ptr<CalisanSurec> s;
  {
    auto kilit = takastan_sonra_durdur(b, s);
    ASSERT_TRUE(kilit);
    if (!degismez_yap(veri(), true)) {
      kilit.reset();
      s->bekle();
      GTEST_SKIP() << "the immutable flag cannot be set here";
    }
    degismez = veri();
  }
  auto r = s->bekle();
  EXPECT_EQ(r.cikis, 1);
  EXPECT_NE(r.hata.find("Operation not permitted"), std::string::npos) << r.hata;
  // The old folder is whole and named; the new copy is gone; only the journal is left, as
  // its removal could not be written either.
  EXPECT_EQ(klasor(), eski);
  kayittaki_kopya_tam();
  EXPECT_FALSE(fs::exists(b / "FernQuarry"));
  EXPECT_EQ(is_klasorleri(b), std::vector<fs::path>{});
  EXPECT_TRUE(kayitlari_oku().at("fernquarry").tasiniyor.has_value());

  degismez_yap(veri(), false);
  degismez.reset();
  r = surucu({"baslangic"}, ortam);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(klasor(), eski);
  tek_kopya({eski.parent_path(), b});
  r = tasi(b);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  tek_kopya({eski.parent_path(), b});
}

TEST_F(TasimaTest, BozukKopyaVeOzelDosyaTasinmaz) {
  yayinla({{"oyun", "#!/bin/sh\n", true}, {"veri/a.pak", rastgele(5 * kParca, 1)}});
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();
  const fs::path b = ev.kok() / "b";
  fs::create_directories(b);
  auto degismedi = [&] {
    EXPECT_EQ(klasor(), eski);
    EXPECT_FALSE(kayitlari_oku().at("fernquarry").tasiniyor.has_value());
    EXPECT_TRUE(fs::is_empty(b));
  };

  // A pipe or a socket in the game folder cannot come along: refused before any copy, naming
  // it.
  ASSERT_EQ(::mkfifo((eski / "kayitlar/boru").c_str(), 0644), 0);
  auto r = tasi(b);
  EXPECT_EQ(r.cikis, 1);
  EXPECT_EQ(r.hata,
            "Oyun klasöründe taşınamayan bir dosya var (boru, soket ya da aygıt): kayitlar/boru\n");
  degismedi();
  fs::remove(eski / "kayitlar/boru");
  const fs::path soket_yolu = eski / "s";
  sockaddr_un adres{};
  adres.sun_family = AF_UNIX;
  if (soket_yolu.string().size() < sizeof adres.sun_path) {
    std::strcpy(adres.sun_path, soket_yolu.c_str());
    int soket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(soket, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
    r = tasi(b);
    EXPECT_EQ(r.hata, "Oyun klasöründe taşınamayan bir dosya var (boru, soket ya da aygıt): s\n");
    degismedi();
    ::close(soket);
    fs::remove(soket_yolu);
  }

  // A game file damaged in place, its size unchanged: the copy does not match the local
  // manifest, so the game stays where it is.
  std::string bayt = oku(eski / "veri/a.pak");
  bayt[kParca + 3] ^= 1;
  yaz(eski / "veri/a.pak", bayt);
  r = tasi(b);
  EXPECT_EQ(r.cikis, 1);
  EXPECT_EQ(r.hata, "Taşınan kopya doğrulanamadı; oyun eski yerinde kaldı.\n");
  degismedi();
  EXPECT_EQ(oku(eski / "veri/a.pak"), bayt);

  // Repaired, it moves.
  ASSERT_EQ(surucu({"kur", R"({"oyun":"fernquarry","onar":true})"}, ortam).cikis, 0);
  r = tasi(b);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  tek_kopya({eski.parent_path(), b});
}

TEST_F(TasimaTest, BaskaOyununVeOyuncununKlasorlerineTasinmaz) {
  yayinla({{"oyun", "#!/bin/sh\n", true}, {"veri/a.pak", rastgele(3 * kParca, 1)}});
  surum_yayinla(agac(), "glimmo", "1.0", {{"glimmo", "#!/bin/sh\n", true}}, kParca);
  kur_ve_kayit_ekle();
  ASSERT_EQ(surucu({"kur", R"({"oyun":"glimmo","onar":false})"}, ortam).cikis, 0);
  const fs::path eski = klasor();
  const fs::path glimmo = kayitlari_oku().at("glimmo").klasor;
  // A third game's record names a folder that is not there (the player removed it).
  const fs::path bos = ev.kok() / "bos";
  fs::create_directories(bos);
  {
    Json k = Json::parse(oku(veri() / "kurulumlar.json"));
    k["uc"] = {{"klasor", (bos / "FernQuarry").string()}, {"surum", nullptr}};
    yaz(veri() / "kurulumlar.json", k.dump());
  }
  // The player's home folder and the install root, each named like the game's folder.
  const fs::path ev_ust = ev.kok() / "oyuncu", ev_klasoru = ev_ust / "FernQuarry";
  yaz(ev_klasoru / "ayarlar.ini", "oyuncunun");
  auto ortam_evli = ortam;
  ortam_evli["HOME"] = ev_klasoru.string();
  const fs::path kok_ust = ev.kok() / "kokler";
  kok_ayarla(kok_ust / "FernQuarry");

  struct Durum {
    fs::path yol;
    std::string mesaj;
  };
  for (const Durum& d : std::vector<Durum>{
           {glimmo / ".launcher", "Bu klasör bir oyunun klasörünün içinde: " +
                                      (glimmo / ".launcher/FernQuarry").string()},
           {glimmo, "Bu klasör bir oyunun klasörünün içinde: " + (glimmo / "FernQuarry").string()},
           {glimmo / ".launcher/.", "Bu klasör bir oyunun klasörünün içinde: " +
                                        (glimmo / ".launcher/FernQuarry").string()},
           {bos, "Bu klasörü başka bir oyun kullanıyor: " + (bos / "FernQuarry").string()},
           {ev_ust, "Bu klasör bir oyunun klasörü olamaz: " + ev_klasoru.string()},
           {kok_ust, "Bu klasör bir oyunun klasörü olamaz: " + (kok_ust / "FernQuarry").string()},
       }) {
    auto r =
        surucu({"tasi", Json{{"oyun", "fernquarry"}, {"yol", d.yol.string()}}.dump()}, ortam_evli);
    EXPECT_EQ(r.cikis, 1) << d.yol;
    EXPECT_EQ(r.hata, d.mesaj + "\n") << d.yol;
  }
  EXPECT_EQ(klasor(), eski);
  kayittaki_kopya_tam();
  EXPECT_EQ(oku(ev_klasoru / "ayarlar.ini"), "oyuncunun");
  EXPECT_EQ(fs::directory_iterator(ev_klasoru)->path().filename(), "ayarlar.ini");
  EXPECT_FALSE(fs::exists(glimmo / "FernQuarry"));
  EXPECT_FALSE(fs::exists(glimmo / ".launcher/FernQuarry"));
  EXPECT_EQ(is_klasorleri(glimmo / ".launcher"), std::vector<fs::path>{});
  EXPECT_TRUE(fs::is_empty(bos));
  EXPECT_TRUE(fs::is_empty(kok_ust / "FernQuarry"));

  // Uninstalling Glimmo leaves FernQuarry whole.
  ASSERT_EQ(surucu({"kaldir", R"({"oyun":"glimmo"})"}, ortam).cikis, 0);
  kayittaki_kopya_tam();
}

TEST_F(TasimaTest, MevcutKopyaEklenirYalnizBozukVeEksikIndirilir) {
  const std::string iyi = rastgele(8 * kParca, 4), bozuk = rastgele(8 * kParca, 5);
  yayinla({{"oyun", "#!/bin/sh\n", true},
           {"veri/iyi.pak", iyi},
           {"veri/bozuk.pak", bozuk},
           {"veri/eksik.pak", rastgele(4 * kParca, 6)}});
  // A copy from before the system was reinstalled: no record, no local manifest.
  const fs::path kopya = ev.kok() / "Eski Oyunlar" / "FernQuarry";
  yaz(kopya / "oyun", "#!/bin/sh\n");
  yaz(kopya / "veri/iyi.pak", iyi);
  std::string hasarli = bozuk;
  hasarli[3 * kParca + 7] ^= 1;
  yaz(kopya / "veri/bozuk.pak", hasarli);
  yaz(kopya / kKayit, "oyuncunun kaydı");

  auto r = surucu(
      {"kurulum_ekle", Json{{"oyun", "fernquarry"}, {"yol", kopya.string() + "/"}}.dump()}, ortam);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  // The damaged file and the missing one were mended.
  EXPECT_NE(r.cikti.find(R"({"oyun":"fernquarry","tur":"bitti","surum":"1.0","onarilan":2})"),
            std::string::npos)
      << r.cikti;
  EXPECT_EQ(klasor(), kopya);
  kayittaki_kopya_tam();
  // The damaged chunk and the missing file's four, nothing else: the damaged file's other
  // chunks came from the disk.
  EXPECT_EQ(parca_istekleri(), 1u + 4u);
  for (const auto& i : sunucu.istekler()) {
    if (i.yol.find("/parca/") == std::string::npos) continue;
    for (const auto& p : manifest.dosyalar[1].parcalar)
      EXPECT_EQ(i.yol.find(p.h), std::string::npos);
  }
}

TEST_F(TasimaTest, EklemeninRedleri) {
  yayinla({{"oyun", "#!/bin/sh\n", true}});
  kur_ve_kayit_ekle();
  const fs::path fern = klasor();
  const fs::path bos = ev.kok() / "bos";
  fs::create_directories(bos);
  auto ekle = [&](const std::string& oyun, const fs::path& yol) {
    return surucu({"kurulum_ekle", Json{{"oyun", oyun}, {"yol", yol.string()}}.dump()}, ortam);
  };
  // Glimmo's own copy, in a folder holding FernQuarry's local manifest.
  fs::path baska = ev.kok() / "baska";
  fs::create_directories(baska / ".launcher");
  fs::copy_file(fern / ".launcher/manifest.json", baska / ".launcher/manifest.json");

  struct Durum {
    std::string oyun;
    fs::path yol;
    std::string mesaj;
  };
  for (const Durum& d : std::vector<Durum>{
           {"glimmo", fern, "Bu klasörü başka bir oyun kullanıyor: " + fern.string()},
           {"glimmo", baska, "Bu klasörü başka bir oyun kullanıyor: " + baska.string()},
           {"fernquarry", bos, "Bu oyun zaten kurulu. Önce kaldır ya da taşı."},
           {"glimmo", ev.kok() / "yok", "Geçerli bir klasör seç."},
       }) {
    auto r = ekle(d.oyun, d.yol);
    EXPECT_EQ(r.cikis, 1) << d.yol;
    EXPECT_EQ(r.hata, d.mesaj + "\n") << d.yol;
  }
  auto kayitlar = kayitlari_oku();
  EXPECT_EQ(kayitlar.size(), 1u);
  EXPECT_EQ(kayitlar.at("fernquarry").klasor, fern.string());
  EXPECT_EQ(surucu({"kurulum_ekle", R"({"oyun":"glimmo"})"}, ortam).cikis, 2);
}

TEST_F(TasimaTest, EklemeEviKokuVeOyununOlmayanKlasoruAlmaz) {
  yayinla({{"oyun", "#!/bin/sh\n", true}, {"veri/a.pak", rastgele(3 * kParca, 1)}});
  auto ekle = [&](const fs::path& yol) {
    return surucu({"kurulum_ekle", Json{{"oyun", "fernquarry"}, {"yol", yol.string()}}.dump()},
                  ortam);
  };
  // The home folder holds one of the game's files at its size, and a file of the player's.
  yaz(ev.kok() / "oyun", "#!/bin/sh\n");
  yaz(ev.kok() / "ayarlar.ini", "oyuncunun");
  const fs::path bos = ev.kok() / "bos";
  fs::create_directories(bos);
  yaz(bos / "veri/a.pak", "başka bir dosya");
  const fs::path kok = ev.kok() / "kok";
  kok_ayarla(kok);
  yaz(kok / "oyun", "#!/bin/sh\n");

  struct Durum {
    fs::path yol;
    std::string mesaj;
  };
  for (const Durum& d : std::vector<Durum>{
           {ev.kok(), "Bu klasör bir oyunun klasörü olamaz: " + ev.kok().string()},
           {"/", "Bu klasör bir oyunun klasörü olamaz: /"},
           {kok, "Bu klasör bir oyunun klasörü olamaz: " + kok.string()},
           {ev.kok() / "kok/..",
            "Bu klasör bir oyunun klasörü olamaz: " + (ev.kok() / "kok/..").string()},
           {bos, "Seçilen klasörde bu oyunun dosyaları yok: " + bos.string()},
       }) {
    auto r = ekle(d.yol);
    EXPECT_EQ(r.cikis, 1) << d.yol;
    EXPECT_EQ(r.hata, d.mesaj + "\n") << d.yol;
  }
  // Nothing recorded, nothing written.
  EXPECT_TRUE(kayitlari_oku().empty());
  EXPECT_FALSE(fs::exists(veri() / "kurulumlar.json"));
  EXPECT_EQ(oku(ev.kok() / "ayarlar.ini"), "oyuncunun");
  EXPECT_FALSE(fs::exists(ev.kok() / ".launcher"));
  EXPECT_FALSE(fs::exists(bos / ".launcher"));
  EXPECT_FALSE(fs::exists(ev.kok() / "veri/a.pak"));

  // A folder holding one of the game's files at its size is taken.
  yaz(bos / "oyun", "#!/bin/sh\n");
  auto r = ekle(bos);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(klasor(), bos);
  EXPECT_EQ(oku(bos / "veri/a.pak"), dosyalar_[1].icerik);
}

TEST_F(TasimaTest, BaskaSureceKurulanKlasorEklenmez) {
  yayinla({{"oyun", "#!/bin/sh\n", true}});
  surum_yayinla(agac(), "glimmo", "1.0", {{"glimmo", rastgele(2 * kParca, 7), true}}, kParca);
  yaz(ev.kok() / "kopya/oyun", "#!/bin/sh\n");
  // Glimmo's first install waits on its chunks in another process; its folder has no local
  // manifest yet.
  sunucu.isleyici([](const std::string& yol) -> std::optional<TestYaniti> {
    if (yol.find("/parca/") == std::string::npos) return std::nullopt;
    TestYaniti y;
    y.once_bekle = 600s;
    return y;
  });
  CalisanSurec glimmo_kur(OSKAN_SURUCU, {"kur", R"({"oyun":"glimmo","onar":false})"}, ortam);
  for (int i = 0; i < 600 && parca_istekleri() == 0; ++i) std::this_thread::sleep_for(50ms);
  ASSERT_GT(parca_istekleri(), 0u);
  const fs::path glimmo = kayitlari_oku().at("glimmo").klasor;
  ASSERT_TRUE(fs::is_directory(glimmo));
  EXPECT_FALSE(fs::exists(glimmo / ".launcher/manifest.json"));
  // FernQuarry's copy there, as a careless hand or a hostile one could put it.
  yaz(glimmo / "oyun", "#!/bin/sh\n");

  auto ekle = [&](const fs::path& yol) {
    return surucu({"kurulum_ekle", Json{{"oyun", "fernquarry"}, {"yol", yol.string()}}.dump()},
                  ortam);
  };
  for (const std::string& yazim :
       {glimmo.string(), glimmo.string() + "/.", glimmo.string() + "/"}) {
    auto r = ekle(yazim);
    EXPECT_EQ(r.cikis, 1) << yazim;
    std::string gosterilen = yazim.back() == '/' ? glimmo.string() : yazim;
    EXPECT_EQ(r.hata, "Bu klasörde başka bir oyun için işlem sürüyor: " + gosterilen + "\n");
  }
  // Nor inside it.
  auto r = ekle(glimmo / ".launcher");
  EXPECT_EQ(r.hata,
            "Bu klasör bir oyunun klasörünün içinde: " + (glimmo / ".launcher").string() + "\n");
  glimmo_kur.sinyal(SIGTERM);
  EXPECT_EQ(glimmo_kur.bekle().cikis, 3);
  sunucu.isleyici(nullptr);

  // Stopped, its record still keeps the folder Glimmo's.
  r = ekle(glimmo);
  EXPECT_EQ(r.hata, "Bu klasörü başka bir oyun kullanıyor: " + glimmo.string() + "\n");
  EXPECT_FALSE(kayitlari_oku().count("fernquarry"));
  // A folder that holds Glimmo's folder is not taken either.
  r = ekle(glimmo.parent_path());
  EXPECT_EQ(r.cikis, 1);
  EXPECT_FALSE(kayitlari_oku().count("fernquarry"));
  ASSERT_EQ(surucu({"kur", R"({"oyun":"glimmo","onar":false})"}, ortam).cikis, 0);
  EXPECT_EQ(oku(glimmo / "oyun"), "#!/bin/sh\n");

  r = ekle(ev.kok() / "kopya");
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(klasor(), ev.kok() / "kopya");
}

}  // namespace
