// Crash safety of the install engine: the headless driver is killed outright (SIGKILL) at many
// points of an install and of an update — at start, while it checks, downloads and applies —
// and is started again each time. Whatever moment a kill hits, the state files are whole
// (they parse), every game file is entirely old or entirely new, the game's own files survive,
// no run after a kill fails, and the finished tree is exactly the published version.
//
// The kill points are random but seeded (OSKAN_COKME_TOHUMU overrides the seed). Each one is a
// condition on what the driver has done so far, polled while it runs:
//   start:     a random delay after the process started;
//   checking:  under strace, before the n-th read of the hashing thread (the big file is read
//              1 MiB at a time); without strace, when the driver has the big file open and its
//              descriptor position in /proc is past an offset;
//   download:  a staged file has grown past a size, or a given staged file has appeared;
//   apply:     under strace, before the n-th rename of the thread that applies (exactly n-1
//              files moved); without strace, as soon as a given new file is at its final path.
//              Many small and empty files make this stage long.
// strace (in the base image) kills at the exact system call, whatever the machine's load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "kurulum/manifest.hpp"
#include "ortak/oyun_yayini.hpp"
#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "temel/json.hpp"
#include "uygulama/kayitlar.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kParca = 256 * 1024;
constexpr const char* kOyun = "fernquarry";
constexpr const char* kBuyuk = "veri/buyuk.pak";
constexpr size_t kKucukSayisi = 400;
constexpr size_t kYeniSayisi = 300;
// Empty files after the others: nothing to download, but each is one more rename in the apply
// stage, so that a kill aimed at the files before them lands while the stage still runs.
constexpr size_t kBosSayisi = 600;

struct Surum {
  std::string ad;
  std::vector<OyunDosyasi> dosyalar;
  Manifest manifest;

  const OyunDosyasi* bul(const std::string& yol) const {
    for (const auto& d : dosyalar) {
      if (d.yol == yol) return &d;
    }
    return nullptr;
  }
};

std::string kucuk_yol(size_t i) {
  return "kucuk/d" + std::to_string(i / 40) + "/f" + std::to_string(i) + ".bin";
}
std::string yeni_yol(size_t i) {
  return "yeni_icerik/d" + std::to_string(i / 50) + "/f" + std::to_string(i) + ".bin";
}
std::string bos_yol(const std::string& kok, size_t i) {
  return kok + "/d" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".txt";
}

// Version 1: an executable, one big file, files that version 2 drops (one beside a file of the
// game's own, one alone in its folders), an empty file, many small files and many empty ones.
std::vector<OyunDosyasi> birinci_surum() {
  std::vector<OyunDosyasi> d = {
      {"bin/oyun", rastgele(12000, 1), true},
      {kBuyuk, rastgele(96 * kParca, 2)},
      {"eski/kalinti.dat", rastgele(100000, 3)},
      {"gecici/a/b.dat", rastgele(5000, 4)},
      {"bos.txt", ""},
  };
  for (size_t i = 0; i < kKucukSayisi; ++i) {
    d.push_back({kucuk_yol(i), rastgele(200 + (i * 37) % 3000, static_cast<uint32_t>(100 + i))});
  }
  for (size_t i = 0; i < kBosSayisi; ++i) d.push_back({bos_yol("bos", i), ""});
  return d;
}

// Version 2: the executable changes at the same size, one chunk in the middle of the big file
// changes, a new big file, every second small file changes at the same size, many new small
// files and many new empty ones; "eski/kalinti.dat" and "gecici/a/b.dat" are dropped.
std::vector<OyunDosyasi> ikinci_surum(const std::vector<OyunDosyasi>& birinci) {
  std::string buyuk = birinci[1].icerik;
  buyuk.replace(40 * kParca, kParca, rastgele(kParca, 12));
  std::vector<OyunDosyasi> d = {
      {"bin/oyun", rastgele(12000, 11), true},
      {kBuyuk, buyuk},
      {"veri/ek.pak", rastgele(8 * kParca, 13)},
      {"bos.txt", ""},
  };
  for (size_t i = 0; i < kKucukSayisi; ++i) {
    const auto& eski = birinci[5 + i];
    d.push_back({eski.yol, i % 2 ? rastgele(eski.icerik.size(), static_cast<uint32_t>(500 + i))
                                 : eski.icerik});
  }
  for (size_t i = 0; i < kYeniSayisi; ++i) {
    d.push_back({yeni_yol(i), rastgele(300 + (i * 53) % 2000, static_cast<uint32_t>(900 + i))});
  }
  for (size_t i = 0; i < kBosSayisi; ++i) d.push_back({bos_yol("bos", i), ""});
  for (size_t i = 0; i < kBosSayisi; ++i) d.push_back({bos_yol("yeni_bos", i), ""});
  return d;
}

// Files the game writes itself; no manifest lists them.
const std::map<std::string, std::string> kKendiDosyalari = {
    {"kayitlar/slot1.sav", "seviye=7\naltin=1250\n"},
    {"eski/ayarlar.ini", "ses=80\n"},
};

// Whether the process has ended (a zombie or gone).
bool bitti_mi(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s;
  if (!std::getline(f, s)) return true;
  auto p = s.rfind(')');
  return p == std::string::npos || p + 2 >= s.size() || s[p + 2] == 'Z' || s[p + 2] == 'X';
}

// The file position of the process's descriptor open on `yol`, if it has one.
std::optional<uint64_t> acik_konum(int pid, const std::string& yol) {
  std::error_code h;
  fs::path fd_klasoru = "/proc/" + std::to_string(pid) + "/fd";
  for (auto it = fs::directory_iterator(fd_klasoru, h); !h && it != fs::directory_iterator();
       it.increment(h)) {
    auto hedef = fs::read_symlink(it->path(), h);
    if (h || hedef.native() != yol) {
      h.clear();
      continue;
    }
    std::ifstream bilgi("/proc/" + std::to_string(pid) + "/fdinfo/" +
                        it->path().filename().string());
    std::string anahtar;
    uint64_t konum = 0;
    if (bilgi >> anahtar >> konum && anahtar == "pos:") return konum;
  }
  return std::nullopt;
}

uint64_t boyut_ya_da_sifir(const fs::path& yol) {
  std::error_code h;
  auto n = fs::file_size(yol, h);
  return h ? 0 : n;
}

enum class Asama { baslangic, denetim, indirme, uygulama };

const char* asama_adi(Asama a) {
  switch (a) {
    case Asama::baslangic:
      return "start";
    case Asama::denetim:
      return "check";
    case Asama::indirme:
      return "download";
    case Asama::uygulama:
      return "apply";
  }
  return "";
}

// One planned kill: the stage it aims at and the condition that fires it.
struct Oldurme {
  Oldurme(Asama a, std::string t, std::function<bool(int)> k, std::string c = {}, int n = 0)
      : asama(a), tarif(std::move(t)), kosul(std::move(k)), cagri(std::move(c)), kacinci(n) {}

  Asama asama;
  std::string tarif;
  std::function<bool(int pid)> kosul;
  // When set, the driver runs under strace, which kills it on entering the n-th call of this
  // system call on any one thread. The apply stage renames (renameat) every finished file on
  // one thread, and the check stage hashes on one thread in 1 MiB reads, so this stops a stage
  // at an exact point however busy the machine is (a polled condition may see the point too
  // late).
  std::string cagri;
  int kacinci = 0;
};

bool strace_var() {
  return ::access("/usr/bin/strace", X_OK) == 0;
}

class CokmeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    uint32_t tohum = 20240917;
    if (const char* t = std::getenv("OSKAN_COKME_TOHUMU"))
      tohum = static_cast<uint32_t>(std::stoul(t));
    rastgele_uretec.seed(tohum);
    RecordProperty("tohum", std::to_string(tohum));
    std::cout << "kill points seeded with " << tohum << " (OSKAN_COKME_TOHUMU)\n";
    ortam = {{"HOME", ev.kok().string()},
             {"XDG_DATA_HOME", (ev.kok() / "veri").string()},
             {"XDG_CACHE_HOME", (ev.kok() / "onbellek").string()},
             {"FQ_LAUNCHER_SUNUCU", sunucu.adres()}};
    v1.ad = "1.0";
    v1.dosyalar = birinci_surum();
    v2.ad = "2.0";
    v2.dosyalar = ikinci_surum(v1.dosyalar);
    // The game's own files are there before the launcher ever writes to the folder.
    for (const auto& [yol, icerik] : kKendiDosyalari) yaz(klasor() / yol, icerik);
  }

  fs::path agac() const { return ev.kok() / "sunucu"; }
  fs::path klasor() const { return ev.veri() / "Oyunlar" / kOyun; }
  fs::path hazirlik() const { return klasor() / ".launcher/yeni"; }
  std::vector<std::string> kur_arg() const {
    return {"kur", std::string(R"({"oyun":")") + kOyun + R"(","onar":false})"};
  }

  void yayinla(Surum& s) {
    s.manifest = surum_yayinla(agac(), kOyun, s.ad, s.dosyalar, kParca, "bin/oyun");
    katalog_yaz(agac(), Json::array({kurulu_oyun(kOyun, s.ad)}));
  }

  double kesir(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rastgele_uretec);
  }

  // A random one of the paths that are not yet at `yer`, taken from the first 40 % of them so
  // that the stage is still under way when the kill lands (the driver moves on a little
  // between the condition and the kill).
  std::string henuz_olmayan(const std::vector<std::string>& yollar, const fs::path& yer) {
    std::vector<std::string> kalan;
    for (const auto& y : yollar) {
      if (!fs::exists(yer / y)) kalan.push_back(y);
    }
    if (kalan.empty()) return {};
    size_t n = std::max<size_t>(1, kalan.size() * 2 / 5);
    return kalan[std::uniform_int_distribution<size_t>(0, n - 1)(rastgele_uretec)];
  }

  // Kill plans. Each builds its condition from the state at the moment the run starts.
  Oldurme baslangicta(int en_cok_ms) {
    int ms = std::uniform_int_distribution<int>(0, en_cok_ms)(rastgele_uretec);
    auto bas = std::make_shared<std::chrono::steady_clock::time_point>();
    return {Asama::baslangic, std::to_string(ms) + " ms after start", [ms, bas](int) {
              auto simdi = std::chrono::steady_clock::now();
              if (*bas == std::chrono::steady_clock::time_point{}) *bas = simdi;
              return simdi - *bas >= std::chrono::milliseconds(ms);
            }};
  }
  Oldurme denetimde() {
    if (strace_var()) {
      // The hashing thread reads bin/oyun (two reads) and then the big file, 1 MiB at a time;
      // the other threads read far fewer than ten times before the check stage.
      int n = std::uniform_int_distribution<int>(10, 26)(rastgele_uretec);
      return {Asama::denetim, "before read " + std::to_string(n) + " of the hashing thread",
              [](int) { return false; }, "read", n};
    }
    uint64_t konum = static_cast<uint64_t>(kesir(1, 23)) * (1 << 20);
    std::string yol = fs::canonical(klasor() / kBuyuk).string();
    return {Asama::denetim, "hashing " + std::string(kBuyuk) + " past " + std::to_string(konum),
            [yol, konum](int pid) {
              auto k = acik_konum(pid, yol);
              return k && *k >= konum;
            }};
  }
  Oldurme buyuk_indirilirken(const Surum& s) {
    fs::path yol = hazirlik() / kBuyuk;
    uint64_t simdi = boyut_ya_da_sifir(yol), toplam = s.bul(kBuyuk)->icerik.size();
    uint64_t esik =
        simdi + static_cast<uint64_t>(kesir(0.1, 0.9) * static_cast<double>(toplam - simdi));
    return {Asama::indirme, "staged " + std::string(kBuyuk) + " at " + std::to_string(esik),
            [yol, esik](int) { return boyut_ya_da_sifir(yol) >= esik; }};
  }
  Oldurme kucuk_indirilirken(const std::vector<std::string>& yollar) {
    std::string y = henuz_olmayan(yollar, hazirlik());
    if (y.empty()) return baslangicta(0);
    fs::path yol = hazirlik() / y;
    return {Asama::indirme, "staged " + y + " appears", [yol](int) { return fs::exists(yol); }};
  }
  Oldurme uygulanirken(const Surum& yeni, const std::vector<std::string>& yollar) {
    if (strace_var()) {
      // The files this run will move: those not yet in place with their new bytes.
      int tasinacak = 0;
      for (const auto& d : yeni.dosyalar) {
        fs::path yol = klasor() / d.yol;
        tasinacak += !(boyut_ya_da_sifir(yol) == d.icerik.size() && fs::is_regular_file(yol) &&
                       oku(yol) == d.icerik);
      }
      if (tasinacak == 0) return baslangicta(0);
      // From the third rename on, so that the big file (second in the manifest) is in place.
      int n = std::uniform_int_distribution<int>(std::min(3, tasinacak),
                                                 std::max(3, tasinacak * 9 / 10))(rastgele_uretec);
      return {Asama::uygulama,
              "before rename " + std::to_string(n) + " of " + std::to_string(tasinacak),
              [](int) { return false; }, "renameat", n};
    }
    // Without strace: as soon as a given file is in place (the kill lands a little later).
    std::string y = henuz_olmayan(yollar, klasor());
    if (y.empty()) return baslangicta(0);  // every file is in place already
    fs::path yol = klasor() / y;
    return {Asama::uygulama, y + " in place", [yol](int) { return fs::exists(yol); }};
  }

  // Runs the driver and kills it when the plan's condition holds. A run that ends before that
  // must have succeeded; a run after a kill must never fail.
  void calistir_ve_oldur(const Oldurme& o, const Surum* eski, const Surum& yeni) {
    SCOPED_TRACE(std::string("kill at ") + asama_adi(o.asama) + ": " + o.tarif);
    std::string program = OSKAN_SURUCU;
    std::vector<std::string> arg = kur_arg();
    if (o.kacinci > 0) {
      std::string kural = "inject=" + o.cagri + ":signal=KILL:when=" + std::to_string(o.kacinci);
      arg.insert(arg.begin(), {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + o.cagri, "-e",
                               kural, OSKAN_SURUCU});
      program = "/usr/bin/strace";
    }
    CalisanSurec s(program, arg, ortam);
    int pid = s.pid();
    ASSERT_GT(pid, 0);
    bool oldurdu = false;
    // A bound against a hang only: every condition comes within a second or two.
    auto sinir = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < sinir) {
      if (o.kosul(pid)) {
        s.sinyal(SIGKILL);
        oldurdu = true;
        break;
      }
      if (bitti_mi(pid)) break;
    }
    auto r = s.bekle();
    oldurdu = oldurdu || o.kacinci > 0;
    std::cout << "  " << asama_adi(o.asama) << ", " << o.tarif << ": "
              << (oldurdu && r.cikis == 128 + SIGKILL ? "killed" : "ended first") << "\n";
    if (oldurdu && r.cikis == 128 + SIGKILL) {
      ++olduruldu[o.asama];
    } else {
      ASSERT_EQ(r.cikis, 0) << (oldurdu ? "" : "the condition never came; ") << r.hata;
      ++kacirilan;
    }
    durum_tutarli(eski, yeni);
  }

  // What must hold after any kill.
  void durum_tutarli(const Surum* eski, const Surum& yeni) {
    // The records file, when present, is whole: the strict reader takes it, and it holds the
    // game's folder with no version, the old one or the new one.
    fs::path kayit = ev.veri() / "kurulumlar.json";
    if (fs::exists(kayit)) {
      std::string icerik = oku(kayit);
      auto belge = json_oku(icerik);
      ASSERT_TRUE(belge) << belge.hata() << "\n" << icerik;
      ASSERT_TRUE(belge->deger.is_object()) << icerik;
      auto kayitlar = kayitlari_oku();
      ASSERT_EQ(kayitlar.size(), 1u) << icerik;
      const Kayit& k = kayitlar.begin()->second;
      EXPECT_EQ(kayitlar.begin()->first, kOyun);
      EXPECT_EQ(fs::path(k.klasor), klasor());
      if (!k.surum) {
        EXPECT_EQ(eski, nullptr) << "an update lost the installed version";
      } else {
        EXPECT_TRUE(*k.surum == yeni.ad || (eski && *k.surum == eski->ad)) << *k.surum;
      }
    }
    // The local manifest, when present, is whole and is the old or the new one.
    fs::path yerel = klasor() / ".launcher/manifest.json";
    if (fs::exists(yerel)) {
      auto m = manifest_oku(oku(yerel));
      ASSERT_TRUE(m) << m.hata();
      EXPECT_TRUE(*m == yeni.manifest || (eski && *m == eski->manifest));
    }
    // Every game file is absent, entirely old or entirely new.
    std::set<std::string> yollar;
    for (const auto& d : yeni.dosyalar) yollar.insert(d.yol);
    if (eski) {
      for (const auto& d : eski->dosyalar) yollar.insert(d.yol);
    }
    for (const auto& y : yollar) {
      if (!fs::exists(klasor() / y)) continue;
      std::string icerik = oku(klasor() / y);
      const OyunDosyasi* a = eski ? eski->bul(y) : nullptr;
      const OyunDosyasi* b = yeni.bul(y);
      EXPECT_TRUE((a && icerik == a->icerik) || (b && icerik == b->icerik))
          << y << " is neither the old nor the new file (" << icerik.size() << " bytes)";
    }
    for (const auto& [y, icerik] : kKendiDosyalari) EXPECT_EQ(oku(klasor() / y), icerik) << y;
  }

  // Runs to the end (no kill) and checks the tree byte for byte.
  void tamamla_ve_karsilastir(const Surum& s, const Surum* eski = nullptr) {
    auto r = surucu(kur_arg(), ortam);
    ASSERT_EQ(r.cikis, 0) << r.hata;
    std::string son = r.cikti.substr(r.cikti.rfind('\n', r.cikti.size() - 2) + 1);
    EXPECT_EQ(
        son, std::string(R"({"oyun":")") + kOyun + R"(","tur":"bitti","surum":")" + s.ad + "\"}\n");

    std::map<std::string, std::string> beklenen(kKendiDosyalari.begin(), kKendiDosyalari.end());
    for (const auto& d : s.dosyalar) beklenen[d.yol] = d.icerik;
    beklenen[".launcher/manifest.json"] = manifest_yaz(s.manifest);
    std::set<std::string> beklenen_klasorler;
    for (const auto& [y, _] : beklenen) {
      for (fs::path p = fs::path(y).parent_path(); !p.empty(); p = p.parent_path()) {
        beklenen_klasorler.insert(p.generic_string());
      }
    }
    std::set<std::string> dosyalar, klasorler;
    for (const auto& g : fs::recursive_directory_iterator(klasor())) {
      std::string y = fs::relative(g.path(), klasor()).generic_string();
      (g.is_directory() ? klasorler : dosyalar).insert(y);
    }
    std::set<std::string> beklenen_dosyalar;
    for (const auto& [y, _] : beklenen) beklenen_dosyalar.insert(y);
    EXPECT_EQ(dosyalar, beklenen_dosyalar);
    // Folders of dropped files are pruned; one may stay behind, empty, when a kill fell between
    // two steps of that pruning (the next run's walk stops at the folder already gone).
    std::set<std::string> birakilan;
    if (eski) {
      for (const auto& d : eski->dosyalar) {
        if (s.bul(d.yol)) continue;
        for (fs::path p = fs::path(d.yol).parent_path(); !p.empty(); p = p.parent_path()) {
          birakilan.insert(p.generic_string());
        }
      }
    }
    for (const auto& k : beklenen_klasorler) EXPECT_TRUE(klasorler.count(k)) << k << " is missing";
    for (const auto& k : klasorler) {
      if (beklenen_klasorler.count(k)) continue;
      EXPECT_TRUE(birakilan.count(k) && fs::is_empty(klasor() / k)) << "stray folder " << k;
      if (birakilan.count(k))
        std::cout << "  an empty folder of a dropped file stayed: " << k << "\n";
    }
    for (const auto& [y, icerik] : beklenen) {
      EXPECT_TRUE(oku(klasor() / y) == icerik) << y << " differs from the published bytes";
    }
    for (const auto& d : s.dosyalar) {
      auto kip = fs::status(klasor() / d.yol).permissions() & fs::perms::all;
      EXPECT_EQ(kip, d.calistirilabilir ? fs::perms(0755) : fs::perms(0644)) << d.yol;
    }
    auto kayitlar = kayitlari_oku();
    ASSERT_EQ(kayitlar.count(kOyun), 1u);
    EXPECT_EQ(kayitlar[kOyun].surum, s.ad);
  }

  void ozet_yaz() {
    std::ostringstream o;
    int toplam = 0;
    for (auto [a, n] : olduruldu) {
      o << asama_adi(a) << "=" << n << " ";
      toplam += n;
    }
    o << "(runs that ended before their kill: " << kacirilan << ")";
    std::cout << toplam << " kills: " << o.str() << "\n";
    RecordProperty("oldurme", toplam);
  }

  // Every stage was hit, and most planned kills landed where they aimed (a run may finish the
  // stage before its kill lands; that run must then have succeeded, which is checked).
  void asamalar_vuruldu(int en_az) {
    for (Asama a : {Asama::denetim, Asama::indirme, Asama::uygulama}) {
      EXPECT_GE(olduruldu[a], 1) << "no kill landed in the " << asama_adi(a) << " stage";
    }
    EXPECT_GE(olduruldu[Asama::denetim] + olduruldu[Asama::indirme] + olduruldu[Asama::uygulama],
              en_az);
  }

  static std::vector<std::string> yollari(size_t n, std::string (*yol)(size_t)) {
    std::vector<std::string> v;
    for (size_t i = 0; i < n; ++i) v.push_back(yol(i));
    return v;
  }

  GeciciEv ev;
  TestSunucusu sunucu{ev.kok() / "sunucu"};
  std::map<std::string, std::string> ortam;
  std::mt19937 rastgele_uretec;
  Surum v1, v2;
  std::map<Asama, int> olduruldu;
  int kacirilan = 0;
};

TEST_F(CokmeTest, KurulumHerAnOldurulupSurdurulebilir) {
  yayinla(v1);
  auto kucukler = yollari(kKucukSayisi, kucuk_yol);
  // Each plan is made when its turn comes, from the state the previous kills left.
  std::vector<std::function<Oldurme()>> plan = {
      // Early kills are short: the whole job may take only a few hundred milliseconds.
      [&] { return baslangicta(40); },
      [&] { return baslangicta(40); },
      [&] { return buyuk_indirilirken(v1); },
      [&] { return buyuk_indirilirken(v1); },
      [&] { return kucuk_indirilirken(kucukler); },
      [&] { return kucuk_indirilirken(kucukler); },
      [&] { return uygulanirken(v1, kucukler); },
      [&] { return uygulanirken(v1, kucukler); },
      // Without a local manifest the next run hashes every file already in place.
      [&] { return denetimde(); },
      [&] { return denetimde(); },
      [&] { return denetimde(); },
      [&] { return uygulanirken(v1, kucukler); },
      [&] { return uygulanirken(v1, kucukler); },
      [&] { return baslangicta(300); },
  };
  for (auto& p : plan) {
    calistir_ve_oldur(p(), nullptr, v1);
    if (HasFatalFailure()) return;
  }
  tamamla_ve_karsilastir(v1);
  ozet_yaz();
  asamalar_vuruldu(8);
}

TEST_F(CokmeTest, GuncellemeHerAnOldurulupSurdurulebilir) {
  yayinla(v1);
  tamamla_ve_karsilastir(v1);
  if (HasFatalFailure()) return;
  yayinla(v2);
  auto yeniler = yollari(kYeniSayisi, yeni_yol);
  std::vector<std::function<Oldurme()>> plan = {
      [&] { return baslangicta(40); },
      [&] { return denetimde(); },
      [&] { return denetimde(); },
      [&] { return denetimde(); },
      [&] { return denetimde(); },
      [&] { return buyuk_indirilirken(v2); },
      [&] { return buyuk_indirilirken(v2); },
      [&] { return kucuk_indirilirken(yeniler); },
      [&] { return kucuk_indirilirken(yeniler); },
      [&] { return uygulanirken(v2, yeniler); },
      [&] { return uygulanirken(v2, yeniler); },
      // With files half moved, the next run hashes the changed ones again.
      [&] { return denetimde(); },
      [&] { return uygulanirken(v2, yeniler); },
      [&] { return uygulanirken(v2, yeniler); },
      [&] { return baslangicta(300); },
      [&] { return baslangicta(300); },
  };
  for (auto& p : plan) {
    calistir_ve_oldur(p(), &v1, v2);
    if (HasFatalFailure()) return;
  }
  tamamla_ve_karsilastir(v2, &v1);
  ozet_yaz();
  asamalar_vuruldu(9);
}

}  // namespace
