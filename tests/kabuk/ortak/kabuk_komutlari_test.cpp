// The shell's own commands: the folder picker's arguments and answer, and the dimming of the
// window buttons.
#include <gtest/gtest.h>

#include <optional>

#include "kabuk/ortak/klasor_secici.hpp"
#include "kabuk/ortak/perde.hpp"
#include "ortak/komut_ortami.hpp"

namespace oskan::kabuk {
namespace {

Cevap calistir(const KabukKomutu& komut, const Json& argumanlar) {
  test::TestKabugu kabuk;
  std::optional<Cevap> cevap;
  komut(kabuk, argumanlar, [&](Cevap c) {
    EXPECT_FALSE(cevap) << "iki cevap";
    cevap = std::move(c);
  });
  EXPECT_TRUE(cevap) << "cevap yok";
  return cevap.value_or(Cevap::basarisiz("cevap yok"));
}

TEST(KlasorSecici, Argumanlar) {
  const std::string k = "command kabuk_klasor_sec: ";
  struct Durum {
    Json argumanlar;
    std::string red;                       // empty: the chooser is shown
    std::string baslik;                    // as shown
    std::optional<std::string> baslangic;  // as shown
  };
  const Durum durumlar[] = {
      {Json::object(), "", "", std::nullopt},
      {Json{{"options", Json::object()}}, "", "", std::nullopt},
      {Json{{"options", {{"directory", true}, {"multiple", false}}}}, "", "", std::nullopt},
      {Json{{"options", {{"title", "Kurulum klasörü"}, {"defaultPath", "/home/a/Oyunlar"}}}}, "",
       "Kurulum klasörü", "/home/a/Oyunlar"},
      {Json{{"options", {{"title", nullptr}, {"defaultPath", nullptr}}}}, "", "", std::nullopt},
      {Json{{"options", Json::object()}, {"baska", 1}}, "", "", std::nullopt},
      {Json(nullptr), k + "arguments must be a JSON object", "", std::nullopt},
      {Json::array(), k + "arguments must be a JSON object", "", std::nullopt},
      {Json{{"options", true}}, k + "argument 'options' must be an object", "", std::nullopt},
      {Json{{"options", {{"directory", false}}}},
       k + "only folders can be chosen ('directory' must be true)", "", std::nullopt},
      {Json{{"options", {{"directory", "true"}}}},
       k + "only folders can be chosen ('directory' must be true)", "", std::nullopt},
      {Json{{"options", {{"multiple", true}}}},
       k + "only one folder can be chosen ('multiple' must be false)", "", std::nullopt},
      {Json{{"options", {{"multiple", nullptr}}}},
       k + "only one folder can be chosen ('multiple' must be false)", "", std::nullopt},
      {Json{{"options", {{"title", 5}}}}, k + "option 'title' must be a string", "", std::nullopt},
      {Json{{"options", {{"defaultPath", {"/a"}}}}}, k + "option 'defaultPath' must be a string",
       "", std::nullopt},
  };
  for (const auto& d : durumlar) {
    std::optional<KlasorSecimi> gosterilen;
    auto komut = klasor_secici_komutu([&](const KlasorSecimi& s, auto bitti) {
      gosterilen = s;
      bitti(std::nullopt);
    });
    Cevap c = calistir(komut, d.argumanlar);
    if (!d.red.empty()) {
      EXPECT_EQ(c.tur, Cevap::Tur::red) << d.argumanlar;
      EXPECT_EQ(c.metin, d.red) << d.argumanlar;
      EXPECT_FALSE(gosterilen) << d.argumanlar;
      continue;
    }
    ASSERT_TRUE(gosterilen) << d.argumanlar;
    EXPECT_EQ(gosterilen->baslik, d.baslik) << d.argumanlar;
    EXPECT_EQ(gosterilen->baslangic, d.baslangic) << d.argumanlar;
    EXPECT_EQ(c.tur, Cevap::Tur::deger) << d.argumanlar;
  }
}

TEST(KlasorSecici, Cevap) {
  // The chosen folder's path; null when the user cancels. The answer waits for the chooser.
  for (std::optional<std::string> secilen :
       {std::optional<std::string>("/home/a/Oyun Klasörü"), std::optional<std::string>()}) {
    std::function<void(std::optional<std::string>)> bekleyen;
    auto komut = klasor_secici_komutu([&](const KlasorSecimi&, auto bitti) { bekleyen = bitti; });
    test::TestKabugu kabuk;
    std::optional<Cevap> cevap;
    komut(kabuk, Json::object(), [&](Cevap c) { cevap = std::move(c); });
    EXPECT_FALSE(cevap);
    ASSERT_TRUE(bekleyen);
    bekleyen(secilen);
    ASSERT_TRUE(cevap);
    EXPECT_EQ(cevap->tur, Cevap::Tur::deger);
    EXPECT_EQ(cevap->deger, secilen ? Json(*secilen) : Json(nullptr));
  }
}

TEST(Perde, Argumanlar) {
  const std::string red = "command kabuk_perde: argument 'acik' must be a boolean";
  struct Durum {
    Json argumanlar;
    std::optional<bool> soldur;  // none: refused, the buttons untouched
  };
  const Durum durumlar[] = {
      {Json{{"acik", true}}, true},
      {Json{{"acik", false}}, false},
      {Json{{"acik", false}, {"baska", 1}}, false},
      {Json::object(), std::nullopt},
      {Json{{"acik", 1}}, std::nullopt},
      {Json{{"acik", "true"}}, std::nullopt},
      {Json{{"acik", nullptr}}, std::nullopt},
      {Json(nullptr), std::nullopt},
      {Json::array({true}), std::nullopt},
      {Json(true), std::nullopt},
  };
  for (const auto& d : durumlar) {
    std::vector<bool> cagrilar;
    Cevap c = calistir(perde_komutu([&](bool acik) { cagrilar.push_back(acik); }), d.argumanlar);
    if (!d.soldur) {
      EXPECT_EQ(c.tur, Cevap::Tur::red) << d.argumanlar;
      EXPECT_EQ(c.metin, red) << d.argumanlar;
      EXPECT_TRUE(cagrilar.empty()) << d.argumanlar;
      continue;
    }
    EXPECT_EQ(c.tur, Cevap::Tur::deger) << d.argumanlar;
    EXPECT_EQ(c.deger, nullptr) << d.argumanlar;
    EXPECT_EQ(cagrilar, std::vector<bool>{*d.soldur}) << d.argumanlar;
  }
}

}  // namespace
}  // namespace oskan::kabuk
