// The shared bridge: a page message's way to the shell's own commands or the command table,
// the refusals, answers carried to the main thread, answers held for the opener, and the
// event queue's order rule.
#include "kabuk/ortak/kopru.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "deneme_dongusu.hpp"
#include "ortak/komut_ortami.hpp"

namespace oskan::test {
namespace {

using kabuk::Acilis;

// The bridge with a page that the test plays: whether the view shows the launcher's page,
// and the scripts run in it.
class DenemeKoprusu final : public kabuk::Kopru {
 public:
  using Kopru::Kopru;
  bool sayfa = true;
  std::vector<std::string> betikler;

 protected:
  bool sayfa_gosteriliyor() override { return sayfa; }
  void betik_calistir(const std::string& betik) override { betikler.push_back(betik); }
};

// The script that delivers one event.
std::string ulas(const std::string& ad, const std::string& yuk) {
  return "window.__OSKAN__.__ulas(\"" + ad + "\"," + yuk + ");";
}

class KopruTest : public ::testing::Test {
 protected:
  KopruTest() {
    kendi["deneme_yanki"] = [](Kabuk&, const Json& a, CevapIsleyici y) { y(Cevap::basari(a)); };
    // Answers from a worker thread.
    kendi["deneme_isci"] = [](Kabuk&, const Json&, CevapIsleyici y) {
      std::thread([y] { y(Cevap::basari("isci")); }).join();
    };
    // Hands an opening to the bridge, then answers as the arguments say.
    kendi["deneme_acilis"] = [this](Kabuk&, const Json& a, CevapIsleyici y) {
      acilis = std::make_shared<Acilis>(dongu);
      bagli = kopru().cevabi_acilisa_bagla(acilis);
      if (a.value("cozulmus", false)) acilis->coz({});
      y(a.value("basarisiz", false) ? Cevap::basarisiz("komut olmadı") : Cevap::basari("tamam"));
    };
  }

  DenemeKoprusu& kopru() {
    if (!kopru_) kopru_.emplace(dongu, ortam.kabuk, ortam.tablo, kendi);
    return *kopru_;
  }

  // Posts `metin` as the page (or another document) and returns the answers given so far,
  // each checked to be given on the main thread.
  std::vector<Cevap>& gonder(std::string_view metin, bool sayfadan = true) {
    kopru().ileti_geldi(sayfadan, metin, [this](const Cevap& c) {
      EXPECT_TRUE(dongu.burada_mi());
      cevaplar.push_back(c);
    });
    return cevaplar;
  }

  DenemeDongusu dongu;
  KomutOrtami ortam;
  kabuk::KabukKomutlari kendi;
  std::shared_ptr<Acilis> acilis;
  bool bagli = false;
  std::vector<Cevap> cevaplar;

 private:
  std::optional<DenemeKoprusu> kopru_;
};

// What the table itself answers, for the calls the bridge hands it.
Cevap tablonun_cevabi(KomutTablosu& tablo, const std::string& ad, const Json& arg) {
  std::optional<Cevap> c;
  tablo.cagir(ad, arg, [&](Cevap x) { c = std::move(x); });
  return *c;
}

TEST_F(KopruTest, IletiYonlendirme) {
  struct Durum {
    bool sayfadan;
    std::string ileti;
    Cevap::Tur tur;
    Json deger;         // for a value
    std::string metin;  // for a refusal; empty: the table's own answer to the call
  };
  const auto red = Cevap::Tur::red;
  const auto deger = Cevap::Tur::deger;
  const Durum durumlar[] = {
      {false, R"({"tur":"cagir","komut":"deneme_yanki"})", red, nullptr,
       "bridge: refused, the caller is not the launcher's page"},
      {false, "bozuk", red, nullptr, "bridge: refused, the caller is not the launcher's page"},
      {true, "bozuk", red, nullptr, "bridge: malformed message"},
      {true, "", red, nullptr, "bridge: malformed message"},
      {true, "[1,2]", red, nullptr, "bridge: malformed message"},
      {true, R"("cagir")", red, nullptr, "bridge: malformed message"},
      {true, "{}", red, nullptr, "bridge: unknown message"},
      {true, R"({"tur":"bilinmez"})", red, nullptr, "bridge: unknown message"},
      {true, R"({"tur":5})", red, nullptr, "bridge: unknown message"},
      // Without OSKAN_OLCUM_SECICI there is no measuring.
      {true, R"({"tur":"olcum"})", red, nullptr, "bridge: unknown message"},
      {true, R"({"tur":"cagir"})", red, nullptr, "bridge: command name must be a string"},
      {true, R"({"tur":"cagir","komut":7})", red, nullptr, "bridge: command name must be a string"},
      {true, R"({"tur":"dinle"})", red, nullptr, "bridge: event name must be a string"},
      {true, R"({"tur":"dinle","olay":["is"]})", red, nullptr,
       "bridge: event name must be a string"},
      {true, R"({"tur":"dinle","olay":"is"})", deger, nullptr, ""},
      {true, R"({"tur":"surukle"})", deger, nullptr, ""},
      // The shell's own commands first, with the arguments as given, or an empty object.
      {true, R"({"tur":"cagir","komut":"deneme_yanki","argumanlar":{"a":[1,"b"]}})", deger,
       Json{{"a", {1, "b"}}}, ""},
      {true, R"({"tur":"cagir","komut":"deneme_yanki","argumanlar":null})", deger, nullptr, ""},
      {true, R"({"tur":"cagir","komut":"deneme_yanki"})", deger, Json::object(), ""},
  };
  for (const auto& d : durumlar) {
    cevaplar.clear();
    gonder(d.ileti, d.sayfadan);
    ASSERT_EQ(cevaplar.size(), 1u) << d.ileti;
    EXPECT_EQ(cevaplar[0].tur, d.tur) << d.ileti;
    EXPECT_EQ(cevaplar[0].metin, d.metin) << d.ileti;
    EXPECT_EQ(cevaplar[0].deger, d.deger) << d.ileti;
  }
}

TEST_F(KopruTest, KomutTablosunaGider) {
  // Names the shell does not answer go to the table, with the arguments as given, or an
  // empty object.
  struct Durum {
    std::string ileti, komut;
    Json argumanlar;
  };
  const Durum durumlar[] = {
      {R"({"tur":"cagir","komut":"boyle_komut_yok"})", "boyle_komut_yok", Json::object()},
      {R"({"tur":"cagir","komut":"baglanti_ac"})", "baglanti_ac", Json::object()},
      {R"({"tur":"cagir","komut":"baglanti_ac","argumanlar":[]})", "baglanti_ac", Json::array()},
      {R"({"tur":"cagir","komut":"baglanti_ac","argumanlar":{"adres":"http://x"}})", "baglanti_ac",
       Json{{"adres", "http://x"}}},
  };
  for (const auto& d : durumlar) {
    cevaplar.clear();
    gonder(d.ileti);
    Cevap beklenen = tablonun_cevabi(ortam.tablo, d.komut, d.argumanlar);
    ASSERT_EQ(cevaplar.size(), 1u) << d.ileti;
    EXPECT_EQ(cevaplar[0].tur, beklenen.tur) << d.ileti;
    EXPECT_EQ(cevaplar[0].metin, beklenen.metin) << d.ileti;
    EXPECT_FALSE(cevaplar[0].metin.empty()) << d.ileti;
  }
}

TEST_F(KopruTest, CevapAnaIsParcacigindaVerilir) {
  // A command answering on a worker (the table's background ones, a shell command's own
  // thread): the answer waits for the main loop.
  for (const char* komut : {"deneme_isci", "hiz_siniri_al"}) {
    cevaplar.clear();
    gonder(json_yaz(Json{{"tur", "cagir"}, {"komut", komut}}));
    EXPECT_TRUE(cevaplar.empty()) << komut;
    ASSERT_TRUE(dongu.bekle_ve_calistir()) << komut;
    ASSERT_EQ(cevaplar.size(), 1u) << komut;
    EXPECT_EQ(cevaplar[0].tur, Cevap::Tur::deger) << komut << ": " << cevaplar[0].metin;
    if (std::string(komut) == "deneme_isci") {
      EXPECT_EQ(cevaplar[0].deger, "isci");
    }
  }
}

TEST_F(KopruTest, CevapAcilisiBekler) {
  struct Durum {
    const char* ad;
    Json argumanlar;
    std::optional<Sonuc<void>> acilis_sonucu;  // none: the timer ends the wait
    bool bekler;                               // the answer waits for the opening
    Cevap::Tur tur;
    std::string metin;
  };
  const Durum durumlar[] = {
      {"basarili", Json::object(), Sonuc<void>{}, true, Cevap::Tur::deger, ""},
      {"acici basarisiz", Json::object(), Sonuc<void>{Hata{"Bağlantı açılamadı."}}, true,
       Cevap::Tur::hata, "Bağlantı açılamadı."},
      {"acici suruyor", Json::object(), std::nullopt, true, Cevap::Tur::deger, ""},
      // A failing command's answer does not wait for the opener.
      {"komut basarisiz", Json{{"basarisiz", true}}, Sonuc<void>{Hata{"görülmez"}}, false,
       Cevap::Tur::hata, "komut olmadı"},
  };
  for (const auto& d : durumlar) {
    cevaplar.clear();
    Json ileti = {{"tur", "cagir"}, {"komut", "deneme_acilis"}, {"argumanlar", d.argumanlar}};
    gonder(json_yaz(ileti));
    EXPECT_TRUE(bagli) << d.ad;
    EXPECT_EQ(cevaplar.size(), d.bekler ? 0u : 1u) << d.ad;
    if (d.acilis_sonucu) {
      acilis->coz(*d.acilis_sonucu);
    } else {
      // What Acilis::baslat arms: no outcome within kAcilisSuresi is success.
      dongu.sonra(kabuk::kAcilisSuresi, [a = acilis] { a->coz({}); });
      dongu.zamanlayicilari_calistir();
    }
    ASSERT_EQ(cevaplar.size(), 1u) << d.ad;
    EXPECT_EQ(cevaplar[0].tur, d.tur) << d.ad;
    EXPECT_EQ(cevaplar[0].metin, d.metin) << d.ad;
    if (d.tur == Cevap::Tur::deger) {
      EXPECT_EQ(cevaplar[0].deger, "tamam") << d.ad;
    }
    // Only the first outcome counts.
    acilis->coz(Hata{"geç"});
    EXPECT_EQ(cevaplar.size(), 1u) << d.ad;
  }

  // An opening that has ended already: the answer comes at once.
  cevaplar.clear();
  gonder(R"({"tur":"cagir","komut":"deneme_acilis","argumanlar":{"cozulmus":true}})");
  ASSERT_EQ(cevaplar.size(), 1u);
  EXPECT_EQ(cevaplar[0].deger, "tamam");

  // Outside a call nothing is held.
  EXPECT_FALSE(kopru().cevabi_acilisa_bagla(std::make_shared<Acilis>(dongu)));
}

TEST_F(KopruTest, SurukleIsleyicisi) {
  int surukleme = 0;
  kopru().surukle_isleyicisi([&] { ++surukleme; });
  gonder(R"({"tur":"surukle"})");
  gonder(R"({"tur":"surukle"})", false);
  EXPECT_EQ(surukleme, 1);
}

TEST_F(KopruTest, OlaylarDinlenenceSirayla) {
  auto& k = kopru();
  auto dinle = [&](const std::string& olay) {
    gonder(json_yaz(Json{{"tur", "dinle"}, {"olay", olay}}));
  };
  // Events before the page listens are held, whatever thread sent them.
  k.olay_gonder("is", {{"n", 1}});
  std::thread([&] { k.olay_gonder("sec", {{"oyun", "a"}}); }).join();
  k.olay_gonder("is", {{"n", 2}});
  dongu.calistir();
  EXPECT_TRUE(k.betikler.empty());

  // Listening to one event delivers its events in order; the others wait.
  dinle("is");
  EXPECT_EQ(k.betikler,
            (std::vector<std::string>{ulas("is", R"({"n":1})"), ulas("is", R"({"n":2})")}));
  k.betikler.clear();
  dinle("is");  // again: nothing more
  EXPECT_TRUE(k.betikler.empty());
  dinle("sec");
  EXPECT_EQ(k.betikler, (std::vector<std::string>{ulas("sec", R"({"oyun":"a"})")}));

  // While the view shows another document nothing is delivered, and a new document hears
  // nothing until it listens itself.
  k.betikler.clear();
  k.sayfa = false;
  k.olay_gonder("is", {{"n", 3}});
  dongu.calistir();
  EXPECT_TRUE(k.betikler.empty());
  k.yeni_belge();
  k.sayfa = true;
  k.olay_gonder("is", {{"n", 4}});
  dongu.calistir();
  EXPECT_TRUE(k.betikler.empty());
  dinle("is");
  EXPECT_EQ(k.betikler,
            (std::vector<std::string>{ulas("is", R"({"n":3})"), ulas("is", R"({"n":4})")}));

  // Names and payloads are written as JSON.
  k.betikler.clear();
  dinle("a\"b");
  k.olay_gonder("a\"b", "</script>");
  dongu.calistir();
  EXPECT_EQ(k.betikler,
            (std::vector<std::string>{R"(window.__OSKAN__.__ulas("a\"b","</script>");)"}));
}

TEST_F(KopruTest, IsParcaciklarininOlaylariSiralarinda) {
  auto& k = kopru();
  gonder(R"({"tur":"dinle","olay":"is"})");
  constexpr int kIs = 4, kOlay = 200;
  std::vector<std::thread> isciler;
  for (int i = 0; i < kIs; ++i) {
    isciler.emplace_back([&, i] {
      for (int n = 0; n < kOlay; ++n) k.olay_gonder("is", {{"i", i}, {"n", n}});
    });
  }
  for (auto& t : isciler) t.join();
  dongu.calistir();
  ASSERT_EQ(k.betikler.size(), static_cast<size_t>(kIs * kOlay));
  std::vector<int> sonraki(kIs, 0);
  for (const auto& b : k.betikler) {
    auto bas = b.find('{'), son = b.rfind('}');
    Json yuk = Json::parse(b.substr(bas, son - bas + 1));
    int i = yuk["i"];
    EXPECT_EQ(yuk["n"], sonraki[i]) << b;
    sonraki[i] = yuk["n"].get<int>() + 1;
  }
}

TEST_F(KopruTest, DenemeKancalari) {
  // OSKAN_DENEME: "sayfa hazır" once the page first listens to "is".
  OrtamDegiskeni deneme("OSKAN_DENEME", "1");
  OrtamDegiskeni olcum("OSKAN_OLCUM_SECICI", "#kutuphane .kart");
  testing::internal::CaptureStderr();
  gonder(R"({"tur":"dinle","olay":"sec"})");
  gonder(R"({"tur":"dinle","olay":"is"})");
  gonder(R"({"tur":"dinle","olay":"is"})");
  gonder(R"({"tur":"olcum"})");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "sayfa hazır\nkütüphane çizildi\n");
  ASSERT_EQ(cevaplar.size(), 4u);
  EXPECT_EQ(cevaplar[3].tur, Cevap::Tur::deger);
  auto betik = kopru().olcum_betigi();
  ASSERT_TRUE(betik);
  EXPECT_NE(betik->find(R"(const secici = "#kutuphane .kart";)"), std::string::npos);
  EXPECT_NE(betik->find("postMessage({ tur: 'olcum' })"), std::string::npos);
}

TEST_F(KopruTest, KancalarOlmadan) {
  OrtamDegiskeni deneme("OSKAN_DENEME", std::nullopt);
  OrtamDegiskeni olcum("OSKAN_OLCUM_SECICI", "");
  testing::internal::CaptureStderr();
  gonder(R"({"tur":"dinle","olay":"is"})");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(kopru().olcum_betigi());
}

}  // namespace
}  // namespace oskan::test
