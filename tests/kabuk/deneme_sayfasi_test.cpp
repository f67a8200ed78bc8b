// The shell with its test page (tests/kabuk/sayfa, embedded like the launcher's page) under
// Xvfb: the page's policy, the bridge's calls and events, and a game window's guard. The
// page runs everything once and reports; the game window reports through the system opener.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "pencere_ortami.hpp"
#include "surec.hpp"
#include "temel/json.hpp"
#include "x_araclari.hpp"

namespace oskan::test {
namespace {

using namespace std::chrono_literals;

// Presses the primary button at `bas` and releases it 60 px right and 30 px down.
void surukle(Konum bas) {
  auto nokta = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  xdotool("mousemove " + nokta(bas.x, bas.y) + " mousedown 1 sleep 0.3 mousemove " +
          nokta(bas.x + 20, bas.y + 10) + " sleep 0.1 mousemove " + nokta(bas.x + 60, bas.y + 30) +
          " sleep 0.3 mouseup 1 sleep 0.5");
}

class DenemeSayfasi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ortam_ = new PencereOrtami;
    // The page first opens the folder picker in the install root; this one is accepted.
    kurulum_koku_ = std::filesystem::path(ortam_->ortam().at("XDG_DATA_HOME")) /
                    "com.oskangames.client" / "Oyunlar";
    std::filesystem::create_directories(kurulum_koku_);
    surec_ = new Surec({OSKAN_DENEME_KABUGU}, ortam_->ortam());
    xdotool(
        "search --sync --name '^Kurulum klasörünü seç$' sleep 0.5 windowfocus --sync %1 "
        "key Return");
    if (auto satir = surec_->satir_bekle("rapor: ", 30s)) {
      if (auto belge = json_oku(satir->substr(7))) rapor_ = belge->deger;
    }
  }
  static void TearDownTestSuite() {
    delete surec_;
    delete ortam_;
  }
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xdotool")) << "xdotool gerekli";
    ASSERT_TRUE(rapor_.is_object()) << surec_->hata_ciktisi();
    ASSERT_FALSE(rapor_.contains("beklenmeyen")) << rapor_["beklenmeyen"];
  }

  static inline PencereOrtami* ortam_ = nullptr;
  static inline Surec* surec_ = nullptr;
  static inline Json rapor_;
  static inline std::filesystem::path kurulum_koku_;
};

TEST_F(DenemeSayfasi, PolitikaSatirIciBetigiVeYabanciResmiDurdurur) {
  EXPECT_EQ(rapor_["kopru"], "object");
  EXPECT_EQ(rapor_["satirIci"], false);
  EXPECT_EQ(rapor_["kendiResmi"], "yuklendi");
  // FQ_LAUNCHER_SUNUCU points at the local server, which is not an allowed image source.
  EXPECT_EQ(rapor_["sunucudanResim"], "yuklenemedi");
  EXPECT_NE(std::find(rapor_["ihlaller"].begin(), rapor_["ihlaller"].end(), "img-src"),
            rapor_["ihlaller"].end())
      << rapor_["ihlaller"];
  EXPECT_EQ(ortam_->sunucu().istek_sayisi("/launcher/v1/yasak.png"), 0u);
}

TEST_F(DenemeSayfasi, CagrilarDegerleCozulurYaDaMetinleReddedilir) {
  EXPECT_EQ(rapor_["platform"], "macos");  // baslangic, from the command table's worker
  EXPECT_EQ(rapor_["anaIsParcacigi"], (Json{{"deger", nullptr}}));  // iptal, on the main thread

  // A command's failure text arrives as it is, from a worker thread.
  EXPECT_EQ(rapor_["arkaPlanHatasi"]["hataMi"], true);
  EXPECT_EQ(rapor_["arkaPlanHatasi"]["mesaj"], "Deneme başarısız.");
  // Refusals are never left pending.
  for (const char* ad : {"bilinmeyen", "eksikArguman", "klasorSeciciRed", "klasorSeciciCoklu",
                         "klasorSeciciSecenekDegil"}) {
    const Json& c = rapor_[ad];
    EXPECT_EQ(c.value("hataMi", false), true) << ad << ": " << c;
    EXPECT_FALSE(c.value("mesaj", std::string()).empty()) << ad << ": " << c;
  }
  EXPECT_NE(rapor_["eksikArguman"]["mesaj"].get<std::string>().find("onar"), std::string::npos);
}

TEST_F(DenemeSayfasi, KlasorSeciciSecilenKlasoruVerir) {
  EXPECT_EQ(rapor_["klasorSecici"], (Json{{"deger", kurulum_koku_.string()}}));
}

// The fake opener for ".../bekle" runs until it is let go (10 s at most). Had it held the main
// thread, the page could neither have had its next answers nor started the next opener
// before it ended.
TEST_F(DenemeSayfasi, AciciSurerkenSayfaCevapAlir) {
  const std::string bekle = "https://acici.example/bekle", isaret = "https://acici.example/isaret";
  auto sira = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) - v.begin();
  };
  std::vector<std::string> acilanlar;
  auto son = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < son) {
    acilanlar = ortam_->acilanlar();
    if (sira(acilanlar, "bekle-bitti") < std::ssize(acilanlar)) break;
    // Once the page went on, the waiting opener may end.
    if (sira(acilanlar, isaret) < std::ssize(acilanlar)) ortam_->aciciyi_birak();
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_LT(sira(acilanlar, "bekle-bitti"), std::ssize(acilanlar)) << surec_->hata_ciktisi();
  // The two openers start side by side, so which one notes itself first is up to the system;
  // what counts is that the second came while the first still held on.
  EXPECT_LT(sira(acilanlar, bekle), std::ssize(acilanlar));
  EXPECT_LT(sira(acilanlar, isaret), sira(acilanlar, "bekle-bitti"))
      << "açıcı bitene kadar sayfa bekledi";
  EXPECT_EQ(rapor_["aciciSurerkenCevap"], (Json{{"deger", nullptr}}));
  EXPECT_EQ(rapor_["aciciSurerkenIkinci"], (Json{{"deger", nullptr}}));
  // Still running when its time was up: the desktop has the address, so it counts as opened.
  EXPECT_EQ(rapor_["uzunAcici"], (Json{{"deger", nullptr}}));
  // Its failure reaches the page in words, never as an exit code.
  EXPECT_EQ(rapor_["aciciHatasi"]["hataMi"], true);
  EXPECT_EQ(rapor_["aciciHatasi"]["mesaj"],
            "Bağlantı açılamadı: bu bilgisayarda bağlantıları açacak bir uygulama yok.");
}

TEST_F(DenemeSayfasi, OlaylarSayfaDinleyeneKadarBekleyipSiraylaUlasir) {
  Json beklenen = Json::array();
  for (int i = 0; i < 200; ++i) beklenen.push_back(i);
  EXPECT_EQ(rapor_["olaylar"], beklenen);
}

TEST_F(DenemeSayfasi, OyunPenceresiBaskaAdresleriSistemAcicisinaVerir) {
  const Json& pencere = rapor_["oyunPenceresi"]["deger"];
  EXPECT_EQ(pencere["acildi"], true) << pencere;        // made on the main thread, from a worker
  EXPECT_EQ(pencere["oneGetirildi"], true) << pencere;  // found again by its label
  EXPECT_EQ(pencere["olmayanBulundu"], false) << pencere;

  const std::string rapor_adresi = "https://baska.example/rapor?";
  std::vector<std::string> acilanlar;
  auto son = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < son) {
    acilanlar = ortam_->acilanlar();
    if (std::any_of(acilanlar.begin(), acilanlar.end(),
                    [&](const std::string& a) { return a.rfind(rapor_adresi, 0) == 0; })) {
      break;
    }
    std::this_thread::sleep_for(100ms);
  }
  auto bul = [&](const std::string& onek) {
    return std::find_if(acilanlar.begin(), acilanlar.end(),
                        [&](const std::string& a) { return a.rfind(onek, 0) == 0; });
  };
  auto rapor = bul(rapor_adresi);
  ASSERT_NE(rapor, acilanlar.end()) << surec_->hata_ciktisi();

  // What the game page saw: no bridge, and none of the launcher's files.
  gchar* metin = g_uri_unescape_string(rapor->c_str() + rapor_adresi.size(), nullptr);
  auto oyun = json_oku(metin ? metin : "");
  g_free(metin);
  ASSERT_TRUE(oyun) << *rapor;
  EXPECT_EQ(oyun->deger["kopru"], "undefined") << oyun->deger;
  EXPECT_EQ(oyun->deger["isleyici"], false) << oyun->deger;
  EXPECT_EQ(oyun->deger["varlik"], "yuklenemedi") << oyun->deger;

  // Another host in a sub-frame and plain http even to the home host go to the opener; a
  // subdomain of the home host stays in the window; other schemes are just refused.
  EXPECT_NE(bul("https://cerceve.example/ic"), acilanlar.end());
  EXPECT_NE(bul("http://oyun.example/duz"), acilanlar.end());
  EXPECT_EQ(bul("https://alt.oyun.example"), acilanlar.end());
  EXPECT_EQ(bul("mailto:"), acilanlar.end());
  EXPECT_TRUE(surec_->calisiyor());
}

// Runs after the game window's test: that window covers the main one and is put away first.
TEST_F(DenemeSayfasi, SurukleBolgesiPencereyiTasirIcindekiDugmeTasimaz) {
  xdotool("search --name '^Deneme$' windowunmap --sync");

  auto once = pencere_konumu("Oskan Client");
  ASSERT_TRUE(once.has_value());
  // The page's strip spans the top 40 px; its button sits at 100..300 px from the left.
  surukle({once->x + 600, once->y + 20});
  auto sonra = pencere_konumu("Oskan Client");
  ASSERT_TRUE(sonra.has_value());
  EXPECT_EQ(*sonra, (Konum{once->x + 60, once->y + 30}));

  surukle({sonra->x + 200, sonra->y + 22});
  EXPECT_EQ(pencere_konumu("Oskan Client"), sonra);
  EXPECT_TRUE(surec_->calisiyor());
}

}  // namespace
}  // namespace oskan::test
