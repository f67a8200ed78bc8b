// The system opener with a stand-in xdg-open on the PATH: it returns while the opener still
// runs, hears later how the opener ended, and words every failure for the player.
#include "temel/acici.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>

#include "ortak/yardimci.hpp"

namespace oskan::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// xdg-open that ends with the number after "kod-" in its target, and for a target ending in
// "/bekle" runs until "birak" appears (10 s at most).
class SahteXdgOpen {
 public:
  SahteXdgOpen() : yol_("PATH", (klasor_ / "bin").string() + ":" + std::getenv("PATH")) {
    fs::create_directories(klasor_ / "bin");
    const std::string d = "'" + klasor_.yol().string() + "'";
    yaz(klasor_ / "bin/xdg-open",
        "#!/bin/sh\n"
        "case \"$1\" in\n"
        "  */bekle) i=0\n"
        "    while [ ! -e " +
            d +
            "/birak ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
            "    touch " +
            d +
            "/bitti ;;\n"
            "  *kod-*) exit \"${1##*kod-}\" ;;\n"
            "esac\n");
    fs::permissions(klasor_ / "bin/xdg-open", fs::perms(0755));
  }
  void birak() const { yaz(klasor_ / "birak", ""); }
  bool bitti() const { return fs::exists(klasor_ / "bitti"); }

 private:
  GeciciKlasor klasor_;
  OrtamDegiskeni yol_;
};

// The outcome that sistem_acici_baslat reports once the opener has ended.
Sonuc<void> sonradan(const std::string& hedef) {
  auto vaat = std::make_shared<std::promise<Sonuc<void>>>();
  auto sonuc = vaat->get_future();
  auto s = sistem_acici_baslat(hedef, [vaat](Sonuc<void> r) { vaat->set_value(std::move(r)); });
  if (!s) return s;
  if (sonuc.wait_for(20s) != std::future_status::ready) return Hata{"sonuç gelmedi"};
  return sonuc.get();
}

TEST(Acici, AciciBitmedenDonerSonucuSonraBildirir) {
  SahteXdgOpen acici;
  auto vaat = std::make_shared<std::promise<Sonuc<void>>>();
  auto sonuc = vaat->get_future();
  auto s = sistem_acici_baslat("https://oskangames.com/bekle",
                               [vaat](Sonuc<void> r) { vaat->set_value(std::move(r)); });
  ASSERT_TRUE(s.tamam()) << s.hata();
  EXPECT_FALSE(acici.bitti()) << "açıcı bitene kadar beklendi";
  acici.birak();
  ASSERT_EQ(sonuc.wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(acici.bitti());
  EXPECT_TRUE(sonuc.get().tamam());
}

TEST(Acici, BasarisizlikOyuncununAnlayacagiSozlerle) {
  SahteXdgOpen acici;
  GeciciKlasor k;
  for (const char* ad : {"kod-3", "kod-4"}) fs::create_directories(k / ad);
  struct Durum {
    std::string hedef, hata;  // no failure: empty
  };
  const Durum durumlar[] = {
      {"https://oskangames.com/kod-0", ""},
      {(k / "kod-0").string(), ""},  // missing, but the opener said it went well
      {"https://oskangames.com/kod-3",
       "Bağlantı açılamadı: bu bilgisayarda bağlantıları açacak bir uygulama yok."},
      {"https://oskangames.com/kod-4", "Bağlantı açılamadı: varsayılan uygulama açamadı."},
      {(k / "kod-3").string(),
       "Klasör açılamadı: bu bilgisayarda klasörleri açacak bir uygulama yok."},
      {(k / "kod-4").string(), "Klasör açılamadı: varsayılan uygulama açamadı."},
      // A folder that is gone says so, whatever the opener's own code.
      {(k / "silindi" / "kod-2").string(),
       "Klasör açılamadı: klasör bulunamadı. Taşınmış ya da silinmiş olabilir."},
      {(k / "silindi" / "kod-4").string(),
       "Klasör açılamadı: klasör bulunamadı. Taşınmış ya da silinmiş olabilir."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.hedef);
    for (const Sonuc<void>& s : {sistem_acici(d.hedef), sonradan(d.hedef)}) {
      EXPECT_EQ(s.tamam(), d.hata.empty());
      EXPECT_EQ(s.hata(), d.hata);
    }
  }
}

TEST(Acici, AciciYoksaHemenSoyler) {
  GeciciKlasor bos;
  OrtamDegiskeni yol("PATH", bos.yol().string());
  EXPECT_EQ(sistem_acici_baslat("https://oskangames.com/").hata(),
            "Bağlantı açılamadı: bu bilgisayarda bağlantıları açacak bir uygulama yok.");
  EXPECT_EQ(sistem_acici("/tmp").hata(),
            "Klasör açılamadı: bu bilgisayarda klasörleri açacak bir uygulama yok.");
}

}  // namespace
}  // namespace oskan::test
