// The launcher's own executable under Xvfb and a private session bus: it shows its page, a
// second start hands over and exits 0 while the first keeps running, and without a display it
// stops with its fatal text.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "pencere_ortami.hpp"
#include "surec.hpp"
#include "x_araclari.hpp"

namespace oskan::test {
namespace {

using namespace std::chrono_literals;

class Uygulama : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ortam_ = new PencereOrtami;
    ilk_ = new Surec({OSKAN_ISTEMCI}, ortam_->ortam());
    hazir_ = ilk_->satir_bekle("sayfa hazır", 30s).has_value();
  }
  static void TearDownTestSuite() {
    delete ilk_;
    delete ortam_;
  }

  static inline PencereOrtami* ortam_ = nullptr;
  static inline Surec* ilk_ = nullptr;
  static inline bool hazir_ = false;
};

TEST_F(Uygulama, SayfasiniGosterir) {
  ASSERT_TRUE(hazir_) << ilk_->hata_ciktisi();

  // The page loads the catalog through the bridge, and the command fetches it from the
  // server that FQ_LAUNCHER_SUNUCU names.
  auto katalog_istendi = [] {
    for (const auto& istek : ortam_->sunucu().istekler()) {
      if (istek.yol == "/launcher/v1/katalog.json") return true;
    }
    return false;
  };
  for (int i = 0; i < 100 && !katalog_istendi(); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(katalog_istendi());
  std::this_thread::sleep_for(1000ms);  // the answer drawn

  // Kept beside the test for a person to look at.
  std::filesystem::path dosya = std::filesystem::current_path() / "ekran-goruntusu.png";
  ASSERT_TRUE(ekran_goruntusu("", dosya));

  // The middle of the screen, where the centred 1180 x 720 window is.
  EkranOzeti o = ozetle(dosya, 1080, 600);
  // An empty view is a handful of flat colours; an error page is mostly white. The page is
  // dark, with text and images drawn smoothly in many shades.
  EXPECT_GE(o.renk_sayisi, 64u) << "ekranda sayfa yok: " << dosya;
  EXPECT_LT(o.acik_oran, 0.2) << "ekran çoğunlukla beyaz (hata sayfası?): " << dosya;
  EXPECT_TRUE(ilk_->calisiyor());
}

TEST_F(Uygulama, IkinciBaslatmaDevrederVeSifirlaCikar) {
  ASSERT_TRUE(hazir_) << ilk_->hata_ciktisi();
  Surec ikinci({OSKAN_ISTEMCI}, ortam_->ortam());
  auto cikis = ikinci.bitmesini_bekle(15s);
  ASSERT_TRUE(cikis.has_value()) << "ikinci başlatma bitmedi";
  EXPECT_EQ(*cikis, 0) << ikinci.hata_ciktisi();
  EXPECT_EQ(ikinci.hata_ciktisi().find("sayfa hazır"), std::string::npos)
      << "ikinci başlatma kendi sayfasını açtı";
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(ilk_->calisiyor()) << ilk_->hata_ciktisi();
}

TEST_F(Uygulama, EkranYoksaOlumculMetinleDurur) {
  auto ortam = ortam_->ortam();
  ortam["DISPLAY"] = "";
  ortam["WAYLAND_DISPLAY"] = "";
  Surec s({OSKAN_ISTEMCI}, ortam);
  auto cikis = s.bitmesini_bekle(15s);
  ASSERT_TRUE(cikis.has_value());
  EXPECT_NE(*cikis, 0);
  EXPECT_TRUE(s.satir_bekle("launcher başlatılamadı", 1s).has_value()) << s.hata_ciktisi();
}

// A game started outside the launcher (as the driver or the player would) shows as being
// played in the real window, even with no server and no cached catalog: the installed games
// are listed from the records, and the watcher of running programs marks it.
TEST(Oynaniyor, KlasordenCalisanOyunPenceredeGorunur) {
  PencereOrtami o;
  auto ortam = o.ortam();
  const std::filesystem::path veri =
      std::filesystem::path(ortam.at("XDG_DATA_HOME")) / "com.oskangames.client";
  const std::filesystem::path klasor = veri / "Oyunlar" / "FernQuarry";
  std::filesystem::create_directories(klasor / "bin");
  yaz(klasor / ".launcher/manifest.json",
      R"({"bicim":1,"oyun":"fernquarry","platform":"macos","surum":"1.0","calistir":"bin/oyun",)"
      R"("boyut":0,"indirme":0,"dosyalar":[]})");
  yaz(veri / "kurulumlar.json",
      R"({"fernquarry":{"klasor":")" + klasor.string() + R"(","surum":"1.0"}})");
  ortam["OSKAN_OLCUM_SECICI"] = "#oyunlar .oyun[data-oynaniyor]";
  Surec s({OSKAN_ISTEMCI}, ortam);
  ASSERT_TRUE(s.satir_bekle("sayfa hazır", 30s).has_value()) << s.hata_ciktisi();
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(s.hata_ciktisi().find("kütüphane çizildi"), std::string::npos)
      << "oyun çalışmıyorken oynanıyor göründü";

  // The game starts: a program whose working folder is the game's.
  Surec oyun({"/bin/sh", "-c", "cd '" + (klasor / "bin").string() + "' && exec sleep 60"}, {});
  EXPECT_TRUE(s.satir_bekle("kütüphane çizildi", 30s).has_value()) << s.hata_ciktisi();
  EXPECT_TRUE(s.calisiyor());
}

}  // namespace
}  // namespace oskan::test
