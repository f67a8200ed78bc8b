// The headless driver's kur: JSON lines, exit codes, a clean stop on SIGINT and SIGTERM (in
// the job and while waiting on a silent server), and a resume after the process was killed
// outright.
// GCC 12, at -O1 with the sanitizers, reports uninitialised values inside std::regex's own
// automaton; the standard library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "ortak/oyun_yayini.hpp"
#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kParca = 64 * 1024;

class SurucuKurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    veri = rastgele(30 * kParca, 21);
    surum_yayinla(ev.kok() / "sunucu", "fernquarry", "1.0", {{"oyun", "#!/bin/sh\n", true}, {"veri.pak", veri}}, kParca);
    katalog_yaz(ev.kok() / "sunucu", Json::array({kurulu_oyun("fernquarry", "1.0")}));
    ortam = {{"HOME", ev.kok().string()},
             {"XDG_DATA_HOME", (ev.kok() / "veri").string()},
             {"XDG_CACHE_HOME", (ev.kok() / "onbellek").string()},
             {"FQ_LAUNCHER_SUNUCU", sunucu.adres()}};
  }
  fs::path klasor() const { return ev.veri() / "Oyunlar/fernquarry"; }
  std::vector<std::string> kur_arg() const { return {"kur", R"({"oyun":"fernquarry","onar":false})"}; }

  // After `n` chunk requests the server holds every further chunk for a while.
  void yavaslat(int n) {
    auto sayac = std::make_shared<std::atomic<int>>(0);
    sunucu.isleyici([this, sayac, n](const std::string& istek) -> std::optional<TestYaniti> {
      if (istek.find("/parca/") == std::string::npos) return std::nullopt;
      TestYaniti y(200, oku(ev.kok() / "sunucu" / istek.substr(1)));
      if ((*sayac)++ >= n) y.once_bekle = 1500ms;
      return y;
    });
  }
  // Waits until the driver printed a payload with at least `bayt` written.
  bool yazilani_bekle(CalisanSurec& s, uint64_t bayt) {
    for (int i = 0; i < 200; ++i) {
      std::istringstream satirlar(s.simdiki_cikti());
      std::string satir;
      while (std::getline(satirlar, satir)) {
        auto j = Json::parse(satir, nullptr, false);
        if (j.is_object() && j.value("yazilan", uint64_t{0}) >= bayt) return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  size_t parca_istekleri() {
    size_t n = 0;
    for (const auto& i : sunucu.istekler()) n += i.yol.find("/parca/") != std::string::npos;
    return n;
  }

  GeciciEv ev;
  TestSunucusu sunucu{ev.kok() / "sunucu"};
  std::map<std::string, std::string> ortam;
  std::string veri;
};

TEST_F(SurucuKurTest, JsonSatirlariVeCikisKodlari) {
  auto s = surucu(kur_arg(), ortam);
  ASSERT_EQ(s.cikis, 0) << s.hata;
  std::istringstream satirlar(s.cikti);
  std::string satir, son;
  int ilerleme = 0;
  while (std::getline(satirlar, satir)) {
    auto j = Json::parse(satir);
    ilerleme += j["tur"] == "ilerleme";
    son = satir;
  }
  EXPECT_GE(ilerleme, 1);
  EXPECT_EQ(son, R"({"oyun":"fernquarry","tur":"bitti","surum":"1.0"})");
  EXPECT_EQ(oku(klasor() / "veri.pak"), veri);

  fs::remove(ev.kok() / "sunucu/fernquarry/macos/1.0.json.sig");
  auto h = surucu(kur_arg(), ortam);
  EXPECT_EQ(h.cikis, 1);
  EXPECT_EQ(h.hata, "Sunucuda istenen dosya bulunamadı.\n");
}

TEST_F(SurucuKurTest, SinyalIsiTemizceDurdururVeDevamEdilir) {
  for (int sinyal : {SIGINT, SIGTERM}) {
    fs::remove_all(ev.veri());
    yavaslat(6);
    CalisanSurec s(OSKAN_SURUCU, kur_arg(), ortam);
    ASSERT_TRUE(yazilani_bekle(s, 6 * kParca));
    s.sinyal(sinyal);
    auto r = s.bekle();
    EXPECT_EQ(r.cikis, 3) << r.hata;
    EXPECT_NE(r.cikti.find(R"({"oyun":"fernquarry","tur":"iptal"})"), std::string::npos);
    EXPECT_FALSE(fs::exists(klasor() / "veri.pak"));
    sunucu.isleyici(nullptr);
    auto devam = surucu(kur_arg(), ortam);
    ASSERT_EQ(devam.cikis, 0) << devam.hata;
    EXPECT_EQ(oku(klasor() / "veri.pak"), veri);
  }
}

TEST_F(SurucuKurTest, SinyalSessizSunucuBeklemesiniKeser) {
  // The server takes each request for the silent path and never answers; the client's own
  // time-out is 120 s, so only a signal that ends the wait lets the driver out with the
  // codes below.
  struct Durum {
    std::vector<std::string> arg;
    std::string sessiz_yol;
    int sinyal;
    int cikis;
    std::string hata;
  };
  const std::string durduruldu = "İşlem durduruldu. Kaldığın yerden devam edebilirsin.\n";
  const Durum tablo[] = {
      {kur_arg(), "/katalog.json", SIGINT, 3, durduruldu},
      {kur_arg(), "/fernquarry/macos/1.0.json", SIGTERM, 3, durduruldu},
      {{"katalog_al"}, "/katalog.json", SIGINT, 128 + SIGINT, "İşlem durduruldu.\n"},
      {{"katalog_al"}, "/katalog.json", SIGTERM, 128 + SIGTERM, "İşlem durduruldu.\n"},
  };
  for (const auto& d : tablo) {
    sunucu.kaydi_temizle();
    sunucu.isleyici([&d](const std::string& yol) -> std::optional<TestYaniti> {
      if (yol != d.sessiz_yol) return std::nullopt;
      TestYaniti y;
      y.once_bekle = 600s;
      return y;
    });
    CalisanSurec s(OSKAN_SURUCU, d.arg, ortam);
    bool soruldu = false;
    for (int i = 0; i < 600 && !soruldu; ++i) {
      soruldu = sunucu.istek_sayisi(d.sessiz_yol) > 0;
      if (!soruldu) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(soruldu) << d.sessiz_yol;
    s.sinyal(d.sinyal);
    auto r = s.bekle();
    EXPECT_EQ(r.cikis, d.cikis) << d.arg[0] << " " << d.sessiz_yol << ": " << r.hata;
    EXPECT_EQ(r.hata, d.hata);
    EXPECT_EQ(r.cikti, "");
  }
  sunucu.isleyici(nullptr);
  // Nothing was left behind: no job entry or half record stops the next run.
  auto devam = surucu(kur_arg(), ortam);
  ASSERT_EQ(devam.cikis, 0) << devam.hata;
  EXPECT_EQ(oku(klasor() / "veri.pak"), veri);
}

TEST_F(SurucuKurTest, OldurulenSurecKaldigiYerdenSurer) {
  yavaslat(10);
  {
    CalisanSurec s(OSKAN_SURUCU, kur_arg(), ortam);
    ASSERT_TRUE(yazilani_bekle(s, 10 * kParca));
    s.sinyal(SIGKILL);
    EXPECT_EQ(s.bekle().cikis, 128 + SIGKILL);
  }
  uint64_t yazilmis = fs::file_size(klasor() / ".launcher/yeni/veri.pak");
  ASSERT_GE(yazilmis, 10 * kParca);
  EXPECT_EQ(yazilmis % kParca, 0u);
  sunucu.isleyici(nullptr);
  sunucu.kaydi_temizle();
  auto devam = surucu(kur_arg(), ortam);
  ASSERT_EQ(devam.cikis, 0) << devam.hata;
  EXPECT_EQ(oku(klasor() / "veri.pak"), veri);
  // Only the chunks after the written prefix ("oyun" came first and is staged whole).
  EXPECT_EQ(parca_istekleri(), 30 - yazilmis / kParca);
}

TEST_F(SurucuKurTest, HerDosyaYerineKonmadanDiskeIndirilir) {
  // Traced at the system calls: every staged file with bytes is flushed before it is renamed
  // into place, also one an earlier run left complete in the staging folder (that run may have
  // ended before its flush). An empty file has no bytes to lose and is left out.
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "needs strace";
  const std::vector<OyunDosyasi> dosyalar = {{"oyun", "#!/bin/sh\n", true},
                                             {"veri.pak", veri},
                                             {"alt/klasor/ses.pak", rastgele(3 * kParca + 5, 22)},
                                             {"bos.txt", ""},
                                             {"onceden.pak", rastgele(2 * kParca, 23)}};
  surum_yayinla(ev.kok() / "sunucu", "fernquarry", "1.0", dosyalar, kParca);
  yaz(klasor() / ".launcher/yeni/onceden.pak", dosyalar[4].icerik);
  fs::path iz = ev.kok() / "strace.txt";
  std::vector<std::string> arg = {"-f", "-qq", "-y", "-o", iz.string(), "-e",
                                  "trace=fsync,fdatasync,rename,renameat,renameat2", OSKAN_SURUCU};
  for (const auto& a : kur_arg()) arg.push_back(a);
  auto r = surec("/usr/bin/strace", arg, ortam);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  ASSERT_EQ(oku(klasor() / "onceden.pak"), dosyalar[4].icerik);

  // "fsync(7</…/.launcher/yeni/alt/klasor/ses.pak>" and
  // "renameat(8</…/.launcher/yeni/alt/klasor>, "ses.pak", 9</…>, "ses.pak")": the staged
  // path is what follows the staging folder.
  const std::string hazirlik = "/.launcher/yeni";
  auto hazirlik_yolu = [&](const std::string& yol) -> std::optional<std::string> {
    auto k = yol.find(hazirlik);
    if (k == std::string::npos) return std::nullopt;
    return yol.substr(std::min(yol.size(), k + hazirlik.size() + 1));
  };
  std::set<std::string> indirilen, tasinan;
  std::ifstream satirlar(iz);
  std::string satir;
  while (std::getline(satirlar, satir)) {
    std::smatch e;
    if (std::regex_search(satir, e, std::regex(R"x(\bf(?:data)?sync\(\d+<([^>]*)>)x"))) {
      if (auto y = hazirlik_yolu(e[1])) indirilen.insert(*y);
    } else if (std::regex_search(satir, e, std::regex(R"x(\brenameat2?\(\d+<([^>]*)>, "([^"]*)")x"))) {
      auto klasor_yolu = hazirlik_yolu(e[1]);
      if (!klasor_yolu) continue;
      std::string y = klasor_yolu->empty() ? e[2].str() : *klasor_yolu + "/" + e[2].str();
      EXPECT_TRUE(indirilen.count(y) || y == "bos.txt") << y << " was renamed before its flush";
      tasinan.insert(y);
    }
  }
  EXPECT_EQ(tasinan, (std::set<std::string>{"oyun", "veri.pak", "alt/klasor/ses.pak", "bos.txt",
                                            "onceden.pak"}));
}

TEST_F(SurucuKurTest, IzinYokMesaji) {
  // Root may write anywhere: the driver runs as "nobody" against a root-owned install root.
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root";
  fs::create_directories(ev.veri());
  fs::create_directories(ev.kok() / "onbellek");
  fs::create_directories(ev.kok() / "kilitli");
  for (auto yol : {ev.kok(), ev.kok() / "veri", ev.veri(), ev.kok() / "onbellek"}) {
    fs::permissions(yol, fs::perms::all);
  }
  yaz(ev.veri() / "ayarlar.json", R"({"kurulum_koku":")" + (ev.kok() / "kilitli").string() + "\"}");
  std::vector<std::string> arg = {"--reuid=65534", "--regid=65534", "--clear-groups", OSKAN_SURUCU};
  for (const auto& a : kur_arg()) arg.push_back(a);
  auto s = surec("/usr/bin/setpriv", arg, ortam);
  if (s.cikis == 127 || s.hata.find("Permission denied") != std::string::npos) {
    GTEST_SKIP() << "the build folder is not readable by nobody: " << s.hata;
  }
  EXPECT_EQ(s.cikis, 1) << s.hata;
  EXPECT_EQ(s.hata,
            "Kurulum klasörü oluşturulamadı: erişim izni yok. Kurulum klasörünü ayarlardan "
            "değiştirebilirsin.\n");
}

}  // namespace
