// Installation records and kurulumlar_al.
#include "uygulama/kayitlar.hpp"

#include <gtest/gtest.h>

#include "kurulum/manifest.hpp"
#include "ortak/komut_ortami.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

// Each test gets its own KomutOrtami `o`. Helpers either read the records file through the command
// table (kurulumlar_al) or write it and manifests directly on disk.
class KayitTest : public ::testing::Test {
 protected:
  fs::path dosya() const { return o.ev.veri() / "kurulumlar.json"; }
  // Only the reply's value is returned; an error reply is not checked here and yields whatever
  // `deger` holds.
  Json kurulumlar() { return o.cagir("kurulumlar_al").deger; }
  // Game "x", platform "macos" and run command "x" are fixed and only the version varies, which is
  // why the merged entries below expect "calistir":"x".
  void manifest_koy(const fs::path& klasor, const std::string& surum) {
    Manifest m;
    m.oyun = "x";
    m.platform = "macos";
    m.surum = surum;
    m.calistir = "x";
    yaz(klasor / ".launcher/manifest.json", manifest_yaz(m));
  }

  KomutOrtami o;
};

// With no file the reply is "{}". Every file in the table that breaks the shape reads as no
// records at all, never as the valid part of it. That shape is an object of objects, each with a
// string "klasor" and a string or null "surum", and no key given twice.
TEST_F(KayitTest, BozukDosyaKayitsizOkunur) {
  EXPECT_EQ(json_yaz(kurulumlar()), "{}");
  // The first case fails because "b" lacks "klasor". Later cases cover duplicate keys at both
  // levels, bytes after a NUL, and nesting deep enough to stress a recursive reader.
  const std::string tablo[] = {
      R"({"a":{"klasor":"/a","surum":"1"},"b":{"surum":"1"}})",
      R"({"a":{"klasor":5}})",
      R"({"a":{"klasor":"/a","surum":1}})",
      R"({"a":{"klasor":"/a","klasor":"/b"}})",
      R"({"a":{"klasor":"/a","surum":"1","surum":"2"}})",
      // A game given twice, whichever of the two is damaged.
      R"({"a":{"klasor":"/a","surum":null},"b":{"klasor":"/b"},"a":{"klasor":"/c","surum":"2"}})",
      R"({"a":{"klasor":5},"a":{"klasor":"/c","surum":"2"}})",
      R"({"a":["/a","1"]})",
      R"([])",
      "bozuk",
      std::string(R"({"a":{"klasor":"/a"}})") + '\0' + "x",
      std::string(200000, '[') + std::string(200000, ']'),
      "{\"a\":" + std::string(600, '[') + std::string(600, ']') + "}",
  };
  // Each case overwrites the previous file. Only 120 characters are printed because the nesting
  // cases are 400000 bytes long.
  for (const auto& icerik : tablo) {
    yaz(dosya(), icerik);
    EXPECT_TRUE(kayitlari_oku().empty()) << icerik.substr(0, 120);
  }
  // Surrounding whitespace and the unknown member "fazla" are accepted, and "a~/" reads as an
  // ordinary key. A record without "surum" reads as having no version.
  yaz(dosya(), R"( {"a":{"klasor":"/a","surum":null,"fazla":1},"b":{"klasor":"/b"},)"
               R"("a~/":{"klasor":"/c","surum":"2"}} )");
  auto k = kayitlari_oku();
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(k["a"].klasor, "/a");
  EXPECT_FALSE(k["a"].surum.has_value());
  EXPECT_EQ(k["a~/"].surum, "2");
  EXPECT_FALSE(k["b"].surum.has_value());
}

// The version shown comes from the folder's manifest, not the record: "0.9" becomes "1.0" for a.
// Neither c's "{}" nor d's missing folder counts as a manifest, so both get a null version and
// "tamam" false.
TEST_F(KayitTest, KurulumlarAlManifestVeIsleBirlestirir) {
  fs::path a = o.ev.kok() / "a", b = o.ev.kok() / "b", c = o.ev.kok() / "c";
  manifest_koy(a, "1.0");
  manifest_koy(b, "2.0");
  yaz(c / ".launcher/manifest.json", "{}");
  yaz(dosya(), R"({"a":{"klasor":")" + a.string() +
                   R"(","surum":"0.9"},)"
                   R"("b":{"klasor":")" +
                   b.string() +
                   R"(","surum":null},)"
                   R"("c":{"klasor":")" +
                   c.string() +
                   R"(","surum":"1"},)"
                   R"("d":{"klasor":"/yok","surum":"1"}})");
  // This marks a job as running for b until `is_sil` below. While it runs, b reports "calisiyor"
  // true and "tamam" false, although its manifest is valid.
  auto bayrak = o.durum.is_ekle("b");
  auto k = kurulumlar();
  EXPECT_EQ(json_yaz(k["a"]),
            R"({"klasor":")" + a.string() +
                R"(","surum":"1.0","tamam":true,"calisiyor":false,"ad":"a","calistir":"x",)"
                R"("oynaniyor":null,"son_oynama":null,"toplam_sure":0})");
  EXPECT_EQ(json_yaz(k["b"]),
            R"({"klasor":")" + b.string() +
                R"(","surum":"2.0","tamam":false,"calisiyor":true,"ad":"b","calistir":"x",)"
                R"("oynaniyor":null,"son_oynama":null,"toplam_sure":0})");
  EXPECT_EQ(k["c"]["surum"], nullptr) << "a file that is not a manifest counts as none";
  EXPECT_EQ(k["c"]["tamam"], false);
  EXPECT_EQ(k["d"]["surum"], nullptr);
  EXPECT_EQ(k["d"]["tamam"], false);
  o.durum.is_sil("b");
  EXPECT_EQ(kurulumlar()["b"]["calisiyor"], false);
}

// The leftover kurulumlar.tmp from an interrupted write must be gone after a successful update.
// The file is written with two-space indentation.
TEST_F(KayitTest, YazimBicimiVeKilit) {
  yaz(o.ev.veri() / "kurulumlar.tmp", "eski yarım yazım");
  ASSERT_TRUE(kayitlari_guncelle(o.durum, [](Kayitlar& k) {
                k["fernquarry"] = {"/oyunlar/Fern Quarry", std::nullopt};
              }).tamam());
  EXPECT_EQ(oku(dosya()),
            "{\n  \"fernquarry\": {\n    \"klasor\": \"/oyunlar/Fern Quarry\",\n    \"surum\": "
            "null\n  }\n}");
  EXPECT_FALSE(fs::exists(o.ev.veri() / "kurulumlar.tmp"));
  // Many updates of different games at once all end up in the file.
  std::vector<std::thread> is;
  // Sixteen threads each add a different game. The expected 17 is those 16 plus fernquarry, which
  // holds only if no update overwrites another's result.
  for (int i = 0; i < 16; ++i) {
    is.emplace_back([this, i] {
      (void)kayitlari_guncelle(o.durum, [i](Kayitlar& k) {
        k["oyun" + std::to_string(i)] = {"/k", std::to_string(i)};
      });
    });
  }
  for (auto& t : is) t.join();
  EXPECT_EQ(kayitlari_oku().size(), 17u);
}

TEST_F(KayitTest, TasimaGunluguIstegeBagliUyedir) {
  // A move's journal: written and read back; the records without one keep the two members
  // older launchers know, and older launchers read the file as before (they skip members
  // they do not know, as this reader skips "fazla").
  ASSERT_TRUE(kayitlari_guncelle(o.durum, [](Kayitlar& k) {
                // With the last identity empty, the JSON below gets "geciciKimlik": null.
                k["a"] = {"/eski/A", "1.0",
                          Tasiniyor{"/eski/A", "/yeni/A", "/yeni/.A.tasiniyor-x", {1, 2}, {}}};
                k["b"] = {"/b", std::nullopt};
              }).tamam());
  Json j = Json::parse(oku(dosya()));
  EXPECT_EQ(j["a"]["klasor"], "/eski/A");
  EXPECT_EQ(j["a"]["tasiniyor"], (Json{{"eski", "/eski/A"},
                                       {"yeni", "/yeni/A"},
                                       {"gecici", "/yeni/.A.tasiniyor-x"},
                                       {"eskiKimlik", {1, 2}},
                                       {"geciciKimlik", nullptr}}));
  // A record without a journal has no "tasiniyor" key at all, only the two older members.
  EXPECT_EQ(j["b"], (Json{{"klasor", "/b"}, {"surum", nullptr}}));
  auto k = kayitlari_oku();
  ASSERT_TRUE(k["a"].tasiniyor.has_value());
  EXPECT_EQ(k["a"].tasiniyor->gecici, "/yeni/.A.tasiniyor-x");
  EXPECT_EQ(k["a"].tasiniyor->eski_kimlik, (KlasorKimligi{1, 2}));
  EXPECT_FALSE(k["a"].tasiniyor->gecici_kimlik.has_value());
  EXPECT_FALSE(k["b"].tasiniyor.has_value());

  // An identity is a two-number array and reads back as KlasorKimligi{3, 4}.
  j["a"]["tasiniyor"]["geciciKimlik"] = {3, 4};
  yaz(dosya(), j.dump());
  EXPECT_EQ(kayitlari_oku()["a"].tasiniyor->gecici_kimlik, (KlasorKimligi{3, 4}));

  // A damaged journal is a damaged record.
  for (const Json& bozuk :
       {Json(5), Json::object(), Json{{"eski", "/a"}, {"yeni", "/b"}},
        Json{{"eski", "/a"}, {"yeni", "/b"}, {"gecici", "/c"}, {"eskiKimlik", {1}}},
        Json{{"eski", "/a"},
             {"yeni", "/b"},
             {"gecici", "/c"},
             {"eskiKimlik", {1, 2}},
             {"geciciKimlik", "x"}}}) {
    // A number, an empty object, a missing "gecici", a one-number identity or a string identity
    // each make the whole file read as empty.
    j["a"]["tasiniyor"] = bozuk;
    yaz(dosya(), j.dump());
    EXPECT_TRUE(kayitlari_oku().empty()) << bozuk.dump();
  }
  // A null journal reads as no journal rather than as damage.
  j["a"]["tasiniyor"] = nullptr;
  yaz(dosya(), j.dump());
  EXPECT_FALSE(kayitlari_oku()["a"].tasiniyor.has_value());
}

}  // namespace
