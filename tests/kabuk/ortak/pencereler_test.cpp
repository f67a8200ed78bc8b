// The shared window registry: which window a start brings forward, when a game window may
// open, when a job's end is worth a notice, what a click on one does, and how the main
// window's end takes the others with it.
#include "kabuk/ortak/pencereler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "deneme_dongusu.hpp"

namespace oskan::test {
namespace {

using kabuk::IsBildirimi;

// Windows are numbers; every window call is written down as it is made, and checked to be on
// the main thread.
class DenemeKabugu final : public kabuk::PencereliKabuk<int> {
 public:
  explicit DenemeKabugu(kabuk::AnaDongu& d) : PencereliKabuk(d) {}

  std::vector<std::string> kayit;
  std::vector<IsBildirimi> bildirimler;
  std::vector<std::pair<std::string, Json>> olaylar;
  int etkin = -1;  // the active window
  bool bitti = false;

  void olay_gonder(const std::string& ad, const Json& yuk) override {
    olaylar.emplace_back(ad, yuk);
  }
  Sonuc<void> sistem_ac(const std::string&) override { return {}; }
  std::optional<std::filesystem::path> onbellek_klasoru() override { return std::nullopt; }

 private:
  int yeni(const std::string& ne) {
    dongu().sart();
    kayit.push_back(ne + " " + std::to_string(++son_));
    return son_;
  }
  int ana_pencere_olustur() override { return yeni("ana"); }
  int oyun_penceresi_olustur(const OyunPenceresi& o) override { return yeni(o.etiket); }
  void one_getir(int p) override {
    dongu().sart();
    kayit.push_back("öne " + std::to_string(p));
  }
  // Like a window system, the window's end is reported at once.
  void kapat(int p) override {
    kayit.push_back("kapat " + std::to_string(p));
    pencere_kapandi(p);
  }
  bool etkin_mi(int p) override { return p == etkin; }
  void bildir(const IsBildirimi& b) override {
    dongu().sart();
    bildirimler.push_back(b);
  }
  void uygulamayi_bitir() override { bitti = true; }

  int son_ = 0;
};

OyunPenceresi oyun(const std::string& id) {
  return {"oyun-" + id, "https://" + id + ".example/", id, id + ".example"};
}

class PencerelerTest : public ::testing::Test {
 protected:
  DenemeDongusu dongu;
  DenemeKabugu kabuk{dongu};
};

TEST_F(PencerelerTest, AnaPencereVeOyunPencereleriEtiketleriyle) {
  // Before the application runs no game window opens, and no notice is sent.
  auto erken = kabuk.oyun_penceresi_ac(oyun("glimmo"));
  ASSERT_FALSE(erken);
  EXPECT_EQ(erken.hata(), "launcher penceresi henüz açılmadı");
  kabuk.ana_pencereyi_one_getir();
  EXPECT_TRUE(kabuk.kayit.empty());

  kabuk.ana_pencereyi_ac();
  kabuk.ana_pencereyi_ac();  // a second start of the launcher
  ASSERT_TRUE(kabuk.oyun_penceresi_ac(oyun("glimmo")));
  ASSERT_TRUE(kabuk.oyun_penceresi_ac(oyun("glimmo")));  // the same game again
  EXPECT_FALSE(kabuk.pencereyi_one_getir("oyun-yok").has_value());
  auto one = kabuk.pencereyi_one_getir("oyun-glimmo");
  ASSERT_TRUE(one.has_value());
  EXPECT_TRUE(*one);
  EXPECT_EQ(kabuk.kayit,
            (std::vector<std::string>{"ana 1", "öne 1", "oyun-glimmo 2", "öne 2", "öne 2"}));

  // A closed game window's label is free again: the next start makes a new window.
  kabuk.kayit.clear();
  kabuk.pencere_kapandi(2);
  EXPECT_FALSE(kabuk.pencereyi_one_getir("oyun-glimmo").has_value());
  ASSERT_TRUE(kabuk.oyun_penceresi_ac(oyun("glimmo")));
  ASSERT_TRUE(kabuk.oyun_penceresi_ac(oyun("kumtepe")));
  // A window the registry does not hold changes nothing.
  kabuk.pencere_kapandi(99);
  EXPECT_FALSE(kabuk.bitti);

  // The main window's end closes every game window and ends the application.
  kabuk.pencere_kapandi(1);
  EXPECT_EQ(kabuk.kayit,
            (std::vector<std::string>{"oyun-glimmo 3", "oyun-kumtepe 4", "kapat 3", "kapat 4"}));
  EXPECT_TRUE(kabuk.bitti);
  EXPECT_FALSE(kabuk.pencereyi_one_getir("oyun-kumtepe").has_value());
}

TEST_F(PencerelerTest, BaskaIsParcacigindanCagriAnaDongudeCalisir) {
  kabuk.ana_pencereyi_ac();
  std::optional<Sonuc<void>> acildi;
  std::optional<std::optional<Sonuc<void>>> one;
  std::atomic<bool> bitti{false};
  std::thread isci([&] {
    acildi = kabuk.oyun_penceresi_ac(oyun("glimmo"));
    one = kabuk.pencereyi_one_getir("oyun-glimmo");
    bitti = true;
    dongu.gonder([] {});  // wakes the loop below once more
  });
  // The worker waits for the main loop; each call runs there (the backend checks it). One
  // round of the loop may run both calls, when the second is queued before the round ends.
  while (!bitti) ASSERT_TRUE(dongu.bekle_ve_calistir());
  isci.join();
  ASSERT_TRUE(acildi && *acildi);
  ASSERT_TRUE(one && *one && **one);
  EXPECT_EQ(kabuk.kayit, (std::vector<std::string>{"ana 1", "oyun-glimmo 2", "öne 2"}));
}

TEST_F(PencerelerTest, BildirimYalnizcaAnaPencereGeridekenGider) {
  struct Durum {
    const char* ne;
    bool basladi;
    bool ana_acik;
    bool ana_etkin;
    bool bildirim;
  };
  for (const Durum& d : {Durum{"uygulama başlamadan", false, false, false, false},
                         Durum{"ana pencere önde", true, true, true, false},
                         Durum{"ana pencere geride", true, true, false, true},
                         Durum{"ana pencere kapandı", true, false, false, false}}) {
    SCOPED_TRACE(d.ne);
    DenemeDongusu dd;
    DenemeKabugu k(dd);
    if (d.basladi) k.ana_pencereyi_ac();
    if (d.ana_etkin) k.etkin = 1;
    if (d.basladi && !d.ana_acik) k.pencere_kapandi(1);
    // Asked from a job's thread; the rule is applied on the main loop.
    std::thread([&] { k.is_bitti_bildir("fernquarry", "FernQuarry", "FernQuarry hazır."); }).join();
    EXPECT_TRUE(k.bildirimler.empty());
    dd.calistir();
    ASSERT_EQ(k.bildirimler.size(), d.bildirim ? 1u : 0u);
    if (!d.bildirim) continue;
    const IsBildirimi& b = k.bildirimler.front();
    EXPECT_EQ(b.kimlik, "is-fernquarry");
    EXPECT_EQ(b.oyun, "fernquarry");
    EXPECT_EQ(b.baslik, "FernQuarry");
    EXPECT_EQ(b.metin, "FernQuarry hazır.");
  }
}

TEST_F(PencerelerTest, BildirimeTiklamaPencereyiOneGetirirOyunuSecer) {
  kabuk.ana_pencereyi_ac();
  kabuk.bildirime_tiklandi("fernquarry");
  EXPECT_EQ(kabuk.kayit, (std::vector<std::string>{"ana 1", "öne 1"}));
  ASSERT_EQ(kabuk.olaylar.size(), 1u);
  EXPECT_EQ(kabuk.olaylar[0].first, "sec");
  EXPECT_EQ(kabuk.olaylar[0].second, (Json{{"oyun", "fernquarry"}}));
}

}  // namespace
}  // namespace oskan::test
