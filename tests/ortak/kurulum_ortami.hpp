#pragma once
// The fixture of the install-job suites: a whole launcher without a window against a real
// local server, with helpers to publish versions, run jobs and compare trees.
#include <gtest/gtest.h>

#include <map>

#include "kurulum/manifest.hpp"
#include "ortak/komut_ortami.hpp"
#include "ortak/oyun_yayini.hpp"

namespace oskan::test {

constexpr uint64_t kParca = 64 * 1024;

class KurulumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    o.tablo.baglam().is_ayarlari.yeniden_deneme_tabani = std::chrono::milliseconds(1);
  }

  std::filesystem::path agac() const { return o.sunucu_klasoru(); }
  std::filesystem::path kok() const { return o.ev.veri() / "Oyunlar"; }

  // Publishes a version and announces it in the catalog.
  Manifest yayinla(const std::string& oyun, const std::string& surum,
                   const std::vector<OyunDosyasi>& dosyalar, const std::string& ad = "") {
    auto m = surum_yayinla(agac(), oyun, surum, dosyalar, kParca);
    katalog[oyun] = kurulu_oyun(oyun, surum, ad);
    Json oyunlar = Json::array();
    for (auto& [id, girdi] : katalog) oyunlar.push_back(girdi);
    katalog_yaz(agac(), oyunlar);
    return m;
  }

  Cevap kur_baslat(const std::string& oyun, bool onar = false) {
    return o.cagir("kur", {{"oyun", oyun}, {"onar", onar}});
  }
  Json kur(const std::string& oyun, bool onar = false) { return o.kur_bekle(oyun, onar); }
  Json kurulumlar() { return o.cagir("kurulumlar_al").deger; }

  // Every file of the manifest is on disk with its exact bytes.
  void agac_dogru(const std::filesystem::path& klasor, const std::vector<OyunDosyasi>& dosyalar) {
    for (const auto& f : dosyalar) {
      ASSERT_TRUE(std::filesystem::is_regular_file(klasor / f.yol)) << f.yol;
      EXPECT_EQ(oku(klasor / f.yol), f.icerik) << f.yol;
      auto kip =
          std::filesystem::status(klasor / f.yol).permissions() & std::filesystem::perms::all;
      EXPECT_EQ(kip,
                f.calistirilabilir ? std::filesystem::perms(0755) : std::filesystem::perms(0644))
          << f.yol;
    }
  }

  size_t parca_istekleri() {
    size_t n = 0;
    for (const auto& i : o.sunucu.istekler()) n += i.yol.find("/parca/") != std::string::npos;
    return n;
  }

  KomutOrtami o;
  std::map<std::string, Json> katalog;
};

}  // namespace oskan::test
