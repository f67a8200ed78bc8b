// Addresses and bounds against real local servers: ids, versions and json_al paths with
// spaces and Turkish letters reach the server percent-encoded; a base address without a
// scheme is never fetched; a chunk body longer than its manifest size is cut off there.
#include <gtest/gtest.h>

#include "kurulum/ozet.hpp"
#include "kurulum/parca_kaynagi.hpp"
#include "ortak/akis_sunucusu.hpp"
#include "ortak/komut_ortami.hpp"
#include "ortak/oyun_yayini.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The path of a request as a static file server reads it: %XX back to its byte.
std::string kodu_coz(const std::string& yol) {
  std::string ham;
  for (size_t i = 0; i < yol.size(); ++i) {
    if (yol[i] == '%' && i + 2 < yol.size()) {
      ham += static_cast<char>(std::stoi(yol.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      ham += yol[i];
    }
  }
  return ham;
}

class AdresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    o.tablo.baglam().is_ayarlari.yeniden_deneme_tabani = 1ms;
    // Only well-formed requests are served: a raw space or non-ASCII byte in the request
    // line is a client fault and gets 400.
    o.sunucu.isleyici([this](const std::string& yol) -> std::optional<TestYaniti> {
      for (unsigned char c : yol) {
        if (c <= ' ' || c >= 0x7f) return TestYaniti{400, ""};
      }
      fs::path dosya = o.sunucu_klasoru() / kodu_coz(yol).substr(1);
      if (yol.find('%') == std::string::npos || !fs::is_regular_file(dosya)) return std::nullopt;
      return TestYaniti{200, oku(dosya)};
    });
  }
  std::vector<std::string> yollar() {
    std::vector<std::string> v;
    for (const auto& i : o.sunucu.istekler()) v.push_back(i.yol);
    return v;
  }

  KomutOrtami o;
};

TEST_F(AdresTest, KodlananAdreslerSunucuyaUlasir) {
  const std::string veri = rastgele(200000, 7);
  surum_yayinla(o.sunucu_klasoru(), "fern quarry", "1.0 beta", {{"veri.pak", veri}});
  katalog_yaz(o.sunucu_klasoru(), Json::array({kurulu_oyun("fern quarry", "1.0 beta")}));
  yaz(o.sunucu_klasoru() / "notlar klasörü/a b.json", "[\"ç\"]");

  Json son = o.kur_bekle("fern quarry");
  ASSERT_EQ(son.value("tur", ""), "bitti") << son.dump();
  EXPECT_EQ(oku(o.ev.veri() / "Oyunlar/fern quarry/veri.pak"), veri);
  auto v = yollar();
  for (const char* beklenen :
       {"/fern%20quarry/macos/1.0%20beta.json", "/fern%20quarry/macos/1.0%20beta.json.sig"}) {
    EXPECT_NE(std::find(v.begin(), v.end(), beklenen), v.end()) << beklenen;
  }
  size_t parca = 0;
  for (const auto& y : v) parca += y.rfind("/fern%20quarry/parca/", 0) == 0;
  EXPECT_EQ(parca, 4u);

  o.sunucu.kaydi_temizle();
  auto c = o.cagir("json_al", {{"yol", "notlar klasörü/a b.json"}});
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_EQ(json_yaz(c.deger), "[\"ç\"]");
  EXPECT_EQ(yollar(), std::vector<std::string>{"/notlar%20klas%C3%B6r%C3%BC/a%20b.json"});
}

TEST_F(AdresTest, SemasizSunucuAdresiIstenmez) {
  katalog_yaz(o.sunucu_klasoru(), Json::array({kurulu_oyun("fernquarry", "1.0")}));
  yaz(o.sunucu_klasoru() / "haberler.json", "[]");
  OrtamDegiskeni semasiz("FQ_LAUNCHER_SUNUCU", "127.0.0.1:" + std::to_string(o.sunucu.port()));
  std::vector<Cevap> cevaplar = {o.cagir("katalog_al"),
                                 o.cagir("json_al", {{"yol", "haberler.json"}}),
                                 o.cagir("kur", {{"oyun", "fernquarry"}, {"onar", false}})};
  for (const auto& c : cevaplar) {
    ASSERT_EQ(c.tur, Cevap::Tur::hata);
    EXPECT_EQ(c.metin.rfind("Ağ hatası: ", 0), 0u) << c.metin;
  }
  EXPECT_TRUE(o.sunucu.istekler().empty());
  EXPECT_FALSE(o.durum.is_var("fernquarry"));
}

TEST(ParcaGovdesi, ManifesttekiBoyuttaKesilir) {
  // The server streams every chunk body without end (or claims a longer length): each of
  // the five attempts is cut off just past z and counts as a bad chunk, so the task fails
  // with the bad-chunk message, not after the client's 100 s time-out.
  Calisma calisma{2, 2};
  auto istemci = sunucu::HttpIstemci::olustur({.istek_zaman_asimi = 100s});
  Parca p{sha256("x"), 1, 1 << 20};
  for (AkisAyari ayar : {AkisAyari{}, AkisAyari{(1 << 20) + 1, std::nullopt}}) {
    AkisSunucusu akis(ayar);
    auto is = std::make_shared<IsGirdisi>(IsGirdisi{
        .oyun = "fern quarry",
        .onar = false,
        .klasor = {},
        .yeni = {},
        .eski = std::nullopt,
        .ilerleme = std::make_shared<Ilerleme>(),
        .iptal = std::make_shared<std::atomic<bool>>(false),
        .calisma = calisma,
        .istemci = istemci,
        .sunucu = akis.adres(),
        .bekleme_tabani = 1ms,
    });
    auto baglam = std::make_shared<GetirmeBaglami>(GetirmeBaglami{is, {}, {}});
    auto s = bekle(calisma, parca_getir({0, &p}, baglam));
    EXPECT_EQ(s.tamam() ? "(chunk)" : s.hata(),
              "İndirme başarısız oldu. İndirilen parça bozuk çıktı.");
    auto gonderilen = akis.gonderilenler();
    ASSERT_EQ(gonderilen.size(), 5u);
    for (uint64_t g : gonderilen) EXPECT_LT(g, p.z + soket_payi());
    for (const auto& y : akis.yollar()) {
      EXPECT_EQ(y, "/fern%20quarry/parca/" + p.h.substr(0, 2) + "/" + p.h + ".zst");
    }
    EXPECT_EQ(is->ilerleme->indirilen.load(), 0u) << "a cut-off body is not a received body";
  }
}

}  // namespace
