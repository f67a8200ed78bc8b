// State files and job locks shared by several processes (the launcher and drivers beside it):
// concurrent record updates lose nothing, and one game's job lock has one holder at a time,
// visible from any process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "ortak/komut_ortami.hpp"
#include "temel/dosya.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

// Runs `is` in a child process; its value is the child's exit status.
template <class F>
pid_t cocuk_baslat(F is) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(is());
  return pid;
}
int cocuk_bekle(pid_t pid) {
  int durum = 0;
  ::waitpid(pid, &durum, 0);
  return WIFEXITED(durum) ? WEXITSTATUS(durum) : 128 + WTERMSIG(durum);
}

// A pipe as a one-shot signal between forked processes: bekle() gives up this process's
// writing end and waits until every other process has given up (ac) or ended.
struct Kapi {
  Kapi() { EXPECT_EQ(::pipe(uclar), 0); }
  ~Kapi() {
    ac();
    if (uclar[0] >= 0) ::close(uclar[0]);
  }
  void bekle() {
    ac();
    char c;
    while (::read(uclar[0], &c, 1) < 0 && errno == EINTR) {
    }
  }
  void ac() {
    if (uclar[1] >= 0) ::close(uclar[1]);
    uclar[1] = -1;
  }
  int uclar[2] = {-1, -1};
};

TEST(SureclerArasi, SekizSurecKayitYazarHicbiriKaybolmaz) {
  GeciciEv ev;
  constexpr int kSurec = 8, kYazim = 25;
  // Each process removes one record that was there before and adds its own, one by one.
  Kayitlar once;
  for (int s = 0; s < kSurec; ++s) once["eski" + std::to_string(s)] = {"/e", "1"};
  ASSERT_TRUE(kayitlari_yaz(once));

  Kapi kapi;  // all start at once
  std::vector<pid_t> cocuklar;
  for (int s = 0; s < kSurec; ++s) {
    cocuklar.push_back(cocuk_baslat([s, &kapi] {
      kapi.bekle();
      Durum durum(nullptr);
      if (!kayitlari_guncelle(durum, [s](Kayitlar& k) { k.erase("eski" + std::to_string(s)); })) {
        return 1;
      }
      for (int i = 0; i < kYazim; ++i) {
        auto y = kayitlari_guncelle(durum, [&](Kayitlar& k) {
          k["oyun" + std::to_string(s) + "-" + std::to_string(i)] = {"/k", std::to_string(i)};
        });
        if (!y) return 2;
      }
      return 0;
    }));
  }
  kapi.ac();
  for (pid_t c : cocuklar) EXPECT_EQ(cocuk_bekle(c), 0);

  auto belge = json_oku(oku(ev.veri() / "kurulumlar.json"));
  ASSERT_TRUE(belge) << belge.hata();
  Kayitlar k = kayitlari_oku();
  EXPECT_EQ(k.size(), size_t{kSurec * kYazim});
  for (int s = 0; s < kSurec; ++s) {
    EXPECT_EQ(k.count("eski" + std::to_string(s)), 0u) << "a removed record came back";
    for (int i = 0; i < kYazim; ++i) {
      auto it = k.find("oyun" + std::to_string(s) + "-" + std::to_string(i));
      ASSERT_NE(it, k.end()) << s << "-" << i << " was lost";
      EXPECT_EQ(it->second.surum, std::to_string(i));
    }
  }
  std::set<std::string> kalan;
  for (const auto& g : fs::directory_iterator(ev.veri())) kalan.insert(g.path().filename());
  EXPECT_EQ(kalan, (std::set<std::string>{"durum.kilit", "kurulumlar.json"}))
      << "no temporary file is left behind";
}

TEST(SureclerArasi, IsKilidiTekSahipliVeHerSurectenGorunur) {
  KomutOrtami o;
  // Any game id makes a safe lock file name, and asking creates nothing.
  const std::string oyun = "../../x/" + std::string(300, 'o'), diger = "diger";
  EXPECT_FALSE(is_kilidi_tutuluyor(oyun));
  EXPECT_FALSE(fs::exists(o.ev.veri() / "isler"));
  yaz(o.ev.veri() / "kurulumlar.json", Json{{oyun, {{"klasor", "/yok/a"}, {"surum", nullptr}}},
                                            {diger, {{"klasor", "/yok/b"}, {"surum", nullptr}}}}
                                           .dump());
  auto surucuden_calisiyor = [&] {
    auto r = surucu({"kurulumlar_al"});
    EXPECT_EQ(r.cikis, 0) << r.hata;
    auto b = json_oku(r.cikti);
    EXPECT_TRUE(b) << r.cikti;
    return std::pair{b->deger[oyun]["calisiyor"], b->deger[diger]["calisiyor"]};
  };

  {
    auto birinci = is_kilidi_al(oyun);
    ASSERT_TRUE(birinci) << birinci.hata();
    auto ikinci = is_kilidi_al(oyun);
    ASSERT_FALSE(ikinci);
    EXPECT_EQ(ikinci.hata(), "Bu oyun için zaten bir işlem sürüyor.");
    EXPECT_TRUE(is_kilidi_al(diger)) << "another game's job is not held up";
    EXPECT_TRUE(is_kilidi_tutuluyor(oyun));
    EXPECT_EQ(surucuden_calisiyor(), std::pair(Json(true), Json(false)));
  }
  EXPECT_FALSE(is_kilidi_tutuluyor(oyun));
  EXPECT_EQ(surucuden_calisiyor(), std::pair(Json(false), Json(false)));
  for (const auto& g : fs::directory_iterator(o.ev.veri() / "isler")) {
    std::string ad = g.path().filename();
    EXPECT_TRUE(ad == "kapi.kilit" || (ad.size() == 64 + 6 && ad.ends_with(".kilit"))) << ad;
  }

  // Held by another process: refused here, and this process's kurulumlar_al shows it running.
  Kapi tutuyor, birak;
  pid_t sahip = cocuk_baslat([&] {
    auto k = is_kilidi_al(oyun);
    if (!k) return 1;
    tutuyor.ac();
    birak.bekle();
    return 0;
  });
  tutuyor.bekle();
  EXPECT_EQ(is_kilidi_al(oyun).hata(), "Bu oyun için zaten bir işlem sürüyor.");
  EXPECT_EQ(o.cagir("kurulumlar_al").deger[oyun]["calisiyor"], true);
  birak.ac();
  EXPECT_EQ(cocuk_bekle(sahip), 0);
  EXPECT_TRUE(is_kilidi_al(oyun)) << "the lock goes with its process";
  EXPECT_EQ(o.cagir("kurulumlar_al").deger[oyun]["calisiyor"], false);
}

}  // namespace
