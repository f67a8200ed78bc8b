// The download queue: one job downloads at a time and the others wait in order, in this
// process and beside other processes; "Şimdi indir" reorders, iptal takes a waiting job out,
// the entries of a killed process are taken over; automatic updates join the queue after a
// catalog load, never while the game runs.
#include "uygulama/kuyruk.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "ortak/kurulum_ortami.hpp"
#include "uygulama/oyun_sureci.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class KuyrukTest : public KurulumTest {
 protected:
  void SetUp() override {
    KurulumTest::SetUp();
    if (IsSkipped()) return;
    // The chunks of game "a" wait at the server while the hold lasts: "a" stays downloading.
    o.sunucu.isleyici([this](const std::string& yol) -> std::optional<TestYaniti> {
      if (yol.find("/a/parca/") == std::string::npos) return std::nullopt;
      TestYaniti y{200, oku(agac() / yol.substr(1))};
      y.tut = tut;
      return y;
    });
  }

  void kucuk_yayinla(const std::string& oyun, const std::string& surum = "1.0") {
    yayinla(oyun, surum, {{"veri", rastgele(kParca, static_cast<uint32_t>(oyun[0]))}});
  }

  // Waits until the server was asked for a chunk of the game.
  bool indiriyor(const std::string& oyun) {
    for (int i = 0; i < 3000; ++i) {
      for (const auto& r : o.sunucu.istekler()) {
        if (r.yol.find("/" + oyun + "/parca/") != std::string::npos) return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // Waits until the game's last event says it waits at this place.
  bool sirada(const std::string& oyun, size_t sira) {
    for (int i = 0; i < 600; ++i) {
      Json son = Json::object();
      for (const Json& e : o.kabuk.olaylar()) {
        if (e["yuk"].value("oyun", "") == oyun) son = e["yuk"];
      }
      if (son.value("tur", "") == "sirada" && son.value("sira", size_t{0}) == sira) return true;
      o.kabuk.olay_bekle(100ms);
    }
    return false;
  }

  // The game's final event, from all events so far and to come (null after a minute).
  Json son(const std::string& oyun) {
    for (int i = 0; i < 600; ++i) {
      for (const Json& e : o.kabuk.olaylar()) {
        const Json& y = e["yuk"];
        const std::string tur = y.value("tur", "");
        if (y.value("oyun", "") == oyun && tur != "ilerleme" && tur != "sirada") return y;
      }
      o.kabuk.olay_bekle(100ms);
    }
    return nullptr;
  }

  // "game:kind" of every final event so far, in the order they came.
  std::vector<std::string> sonlar() {
    std::vector<std::string> s;
    for (const Json& e : o.kabuk.olaylar()) {
      const std::string tur = e["yuk"].value("tur", "");
      if (tur != "ilerleme" && tur != "sirada") s.push_back(e["yuk"].value("oyun", "") + ":" + tur);
    }
    return s;
  }

  // The games whose chunks the server was asked for, one per unbroken run of requests.
  std::vector<std::string> indirme_sirasi() {
    std::vector<std::string> s;
    for (const auto& r : o.sunucu.istekler()) {
      auto p = r.yol.find("/parca/");
      if (p == std::string::npos) continue;
      std::string oyun = r.yol.substr(1, p - 1);
      if (s.empty() || s.back() != oyun) s.push_back(oyun);
    }
    return s;
  }

  static std::vector<std::string> oyunlari(const std::optional<Kuyruk>& k) {
    std::vector<std::string> s;
    for (const auto& g : k.value_or(Kuyruk{})) s.push_back(g.oyun);
    return s;
  }

  std::shared_ptr<std::atomic<bool>> tut = std::make_shared<std::atomic<bool>>(true);
};

TEST_F(KuyrukTest, SiraIptalVeSimdiIndir) {
  std::vector<OyunDosyasi> a_dosyalari = {{"buyuk.pak", rastgele(20 * kParca, 1)}};
  yayinla("a", "1.0", a_dosyalari);
  for (const char* oyun : {"b", "c", "d"}) kucuk_yayinla(oyun);

  ASSERT_EQ(kur_baslat("a").tur, Cevap::Tur::deger);
  ASSERT_TRUE(indiriyor("a"));
  // Three kur in a row while "a" downloads: each waits, in the order asked.
  for (const char* oyun : {"b", "c", "d"}) {
    auto c = kur_baslat(oyun);
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    EXPECT_EQ(c.deger, nullptr);
  }
  EXPECT_TRUE(sirada("b", 1));
  EXPECT_TRUE(sirada("c", 2));
  EXPECT_TRUE(sirada("d", 3));
  EXPECT_EQ(oyunlari(kuyrugu_oku()), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(kurulumlar().count("b"), 0u) << "a waiting job has prepared nothing";

  // iptal takes a waiting job out; the ones behind it move up.
  EXPECT_EQ(o.cagir("iptal", {{"oyun", "c"}}).tur, Cevap::Tur::deger);
  EXPECT_EQ(son("c")["tur"], "iptal");
  EXPECT_TRUE(sirada("d", 2));
  EXPECT_EQ(oyunlari(kuyrugu_oku()), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(o.cagir("simdi_indir", {{"oyun", "c"}}).metin, kSiradaDegil);

  // "Şimdi indir": "d" goes first, "a" pauses right behind it and resumes after it.
  ASSERT_EQ(o.cagir("simdi_indir", {{"oyun", "d"}}).tur, Cevap::Tur::deger);
  EXPECT_TRUE(sirada("a", 1)) << "the running job pauses";
  *tut = false;
  for (const char* oyun : {"a", "b", "d"}) EXPECT_EQ(son(oyun)["tur"], "bitti");
  EXPECT_EQ(sonlar(), (std::vector<std::string>{"c:iptal", "d:bitti", "a:bitti", "b:bitti"}));
  EXPECT_EQ(indirme_sirasi(), (std::vector<std::string>{"a", "d", "a", "b"}))
      << "never two downloads at once";
  agac_dogru(kok() / "a", a_dosyalari);
  EXPECT_EQ(oyunlari(kuyrugu_oku()), std::vector<std::string>{});
}

TEST_F(KuyrukTest, SurucuSirasiniBekler_OldurulenDevralinir) {
  yayinla("a", "1.0", {{"buyuk.pak", rastgele(8 * kParca, 1)}});
  kucuk_yayinla("b");
  kucuk_yayinla("c");
  ASSERT_EQ(kur_baslat("a").tur, Cevap::Tur::deger);
  ASSERT_TRUE(indiriyor("a"));

  // Two drivers beside the launcher's job: both wait, and say where.
  auto bekleyen = [](CalisanSurec& s, const std::string& satir) {
    for (int i = 0; i < 600 && s.simdiki_cikti().find(satir) == std::string::npos; ++i) {
      std::this_thread::sleep_for(50ms);
    }
    return s.simdiki_cikti().find(satir) != std::string::npos;
  };
  CalisanSurec b(OSKAN_SURUCU, {"kur", R"({"oyun":"b","onar":false})"});
  ASSERT_TRUE(bekleyen(b, R"({"oyun":"b","tur":"sirada","sira":1})")) << b.simdiki_cikti();
  CalisanSurec c(OSKAN_SURUCU, {"kur", R"({"oyun":"c","onar":false})"});
  ASSERT_TRUE(bekleyen(c, R"({"oyun":"c","tur":"sirada","sira":2})")) << c.simdiki_cikti();
  EXPECT_EQ(o.cagir("kurulumlar_al").deger["a"]["calisiyor"], true);

  // The second driver is killed while it waits: its entry stays, passed over.
  c.sinyal(SIGKILL);
  c.bekle();
  *tut = false;
  EXPECT_EQ(son("a")["tur"], "bitti");
  auto sb = b.bekle();
  EXPECT_EQ(sb.cikis, 0) << sb.hata;
  EXPECT_NE(sb.cikti.find(R"({"oyun":"b","tur":"bitti","surum":"1.0"})"), std::string::npos)
      << sb.cikti;
  EXPECT_EQ(oyunlari(kuyrugu_oku()), std::vector<std::string>{"c"});
  EXPECT_FALSE(o.durum.is_var("c"));

  // The launcher's next start takes it over, and it runs.
  ASSERT_EQ(o.cagir("baslangic").tur, Cevap::Tur::deger);
  EXPECT_EQ(son("c")["tur"], "bitti");
  EXPECT_EQ(indirme_sirasi(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(oyunlari(kuyrugu_oku()), std::vector<std::string>{});
  EXPECT_EQ(kurulumlar()["c"]["tamam"], true);
}

TEST_F(KuyrukTest, OtomatikGuncelleme) {
  *tut = false;
  kucuk_yayinla("a", "1.0");
  ASSERT_EQ(kur("a")["tur"], "bitti");
  kucuk_yayinla("a", "2.0");
  const fs::path klasor = kok() / "a";
  auto katalog_al = [&] { ASSERT_EQ(o.cagir("katalog_al").tur, Cevap::Tur::deger); };

  // While the game runs, its update waits.
  {
    CalisanSurec oyun("/bin/sh", {"-c", "cd \"$0\" && exec sleep 60", klasor.string()});
    for (int i = 0; i < 500 && !klasorde_surec_var(klasor); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(klasorde_surec_var(klasor));
    katalog_al();
    EXPECT_FALSE(o.durum.is_var("a"));
    oyun.sinyal(SIGKILL);
    oyun.bekle();
  }
  // Turned off, nothing is queued; the setting has a file of its own.
  const std::string ayarlar = fs::exists(o.ev.veri() / "ayarlar.json") ? "var" : "yok";
  EXPECT_EQ(o.cagir("otomatik_guncelleme_al").deger, true);
  EXPECT_EQ(o.cagir("otomatik_guncelleme_ayarla", {{"acik", false}}).deger, false);
  EXPECT_EQ(o.cagir("otomatik_guncelleme_al").deger, false);
  EXPECT_EQ(o.cagir("otomatik_guncelleme_ayarla", {{"acik", "hayır"}}).tur, Cevap::Tur::red);
  EXPECT_EQ(fs::exists(o.ev.veri() / "ayarlar.json") ? "var" : "yok", ayarlar);
  katalog_al();
  EXPECT_FALSE(o.durum.is_var("a"));

  // On, and nothing holds the game: the update is queued and runs.
  EXPECT_EQ(o.cagir("otomatik_guncelleme_ayarla", {{"acik", true}}).deger, true);
  katalog_al();
  Json son = o.kabuk.son_olay_bekle("a");
  EXPECT_EQ(son["tur"], "bitti");
  EXPECT_EQ(son["otomatik"], true);
  EXPECT_EQ(kurulumlar()["a"]["surum"], "2.0");
  katalog_al();
  EXPECT_FALSE(o.durum.is_var("a")) << "nothing to update any more";

  // A failing automatic update ends quietly and is not queued again by the next load.
  katalog["a"] = kurulu_oyun("a", "3.0");
  katalog_yaz(agac(), Json::array({katalog["a"]}));
  const size_t bildirim = o.kabuk.bildirimler.size();
  katalog_al();
  son = o.kabuk.son_olay_bekle("a");
  EXPECT_EQ(son["tur"], "hata");
  EXPECT_EQ(son["otomatik"], true);
  EXPECT_EQ(o.kabuk.bildirimler.size(), bildirim) << "no desktop notice";
  katalog_al();
  EXPECT_FALSE(o.durum.is_var("a"));
  EXPECT_EQ(kurulumlar()["a"]["surum"], "2.0");
}

}  // namespace
