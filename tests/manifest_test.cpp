// The manifest model: the reading rules, validation in its order with its messages, the safe
// relative path rule and the compact local format.
#include "kurulum/manifest.hpp"

#include <gtest/gtest.h>

#include "kurulum/guvenli_yol.hpp"
#include "kurulum/ozet.hpp"
#include "ortak/yardimci.hpp"

using namespace oskan;
using namespace oskan::test;

namespace {

// kH is 64 lowercase hex characters, which is the form the sha256 and chunk "h" fields accept;
// cases below break it by length (63 characters) or by case (uppercase) to reach the invalid-file
// message.
const std::string kH = std::string(64, 'a');

// A valid manifest of fernquarry 1.4.0 as JSON, to be bent by each case.
Json gecerli() {
  // The sizes agree: a/b.dat has boyut 10 = chunk n 4 + 6, its compressed z add to 3 + 4 = 7 as in
  // indirme, and "bos" is an empty file with no chunks; the raw string is split and rejoined so
  // every hash field gets kH.
  return Json::parse(R"({"bicim":1,"oyun":"fernquarry","platform":"macos","surum":"1.4.0",
    "calistir":"FernQuarry.app","boyut":10,"indirme":7,"dosyalar":[
    {"yol":"a/b.dat","boyut":10,"sha256":")" +
                     kH + R"(","parcalar":[
      {"h":")" + kH + R"(","n":4,"z":3},{"h":")" +
                     kH + R"(","n":6,"z":4}]},
    {"yol":"bos","boyut":0,"sha256":")" +
                     kH + R"(","parcalar":[],"calistirilabilir":true}]})");
}

// Gives an empty string on success and the error text otherwise, so every case compares one
// string; the expected game and version stay fernquarry and 1.4.0, and the mismatch cases change
// the JSON instead.
std::string dogrula(const std::string& metin) {
  auto m = manifest_dogrula(metin, "fernquarry", "1.4.0");
  return m ? "" : m.hata();
}
// Goes through the same text path, so a JSON case is validated exactly as a downloaded file would
// be.
std::string dogrula(const Json& j) {
  return dogrula(j.dump());
}

// File 0 has no calistirilabilir field and reads as false; an empty dosyalar array is a valid
// manifest.
TEST(Manifest, GecerliOlanOkunur) {
  auto m = manifest_dogrula(gecerli().dump(), "fernquarry", "1.4.0");
  ASSERT_TRUE(m.tamam()) << m.hata();
  EXPECT_EQ(m->dosyalar.size(), 2u);
  EXPECT_FALSE(m->dosyalar[0].calistirilabilir);
  EXPECT_TRUE(m->dosyalar[1].calistirilabilir);
  Json bos = gecerli();
  bos["dosyalar"] = Json::array();
  EXPECT_EQ(dogrula(bos), "");
  Json fazla = gecerli();
  fazla["yeni_alan"] = {1, 2};
  fazla["dosyalar"][0]["not"] = "x";
  EXPECT_EQ(dogrula(fazla), "") << "unknown fields are ignored";
}

TEST(Manifest, OkumaKurallari) {
  // rfind(prefix, 0) == 0 is a starts-with check, since the text after the prefix comes from the
  // parser.
  const std::string okunamadi = "Sürüm bilgisi okunamadı: ";
  // Each case must fail while parsing, before any other rule.
  const std::string tablo[] = {
      R"({"bicim":1})",
      gecerli().dump().replace(1, 0, R"("bicim":1,)"),  // a field given twice
      std::string(gecerli().dump())
          .replace(gecerli().dump().find(R"("yol":"bos")"), 11, R"("yol":"bos","yol":"bos")"),
      "[]",
      "<html>",
      "",
  };
  // In the table, the first duplicate inserts a second "bicim" right after the opening brace; the
  // second replaces the 11 characters "yol":"bos" with two copies, so a duplicate inside an array
  // element is caught too.
  for (const auto& metin : tablo) {
    EXPECT_EQ(dogrula(metin).rfind(okunamadi, 0), 0u) << metin;
  }
  // A JSON pointer into the valid manifest and the value written there.
  struct Degisim {
    const char* yer;
    Json deger;
  };
  // Each value has the wrong type rather than breaking a rule: negative, fractional or
  // float-written (1.0) integers, strings for numbers and booleans, null, an object for the array,
  // and 4294967296 = 2^32, one past what bicim can hold.
  const Degisim degisimler[] = {
      {"/boyut", -1},
      {"/boyut", 1.5},
      {"/boyut", 1.0},
      {"/boyut", "10"},
      {"/bicim", 4294967296ull},
      {"/bicim", -1},
      {"/dosyalar/0/parcalar/0/n", 2.5},
      {"/dosyalar/0/parcalar/0/z", nullptr},
      {"/dosyalar/1/calistirilabilir", "true"},
      {"/dosyalar/0/sha256", 5},
      {"/dosyalar", Json::object()},
  };
  for (const auto& d : degisimler) {
    Json j = gecerli();
    j[Json::json_pointer(d.yer)] = d.deger;
    EXPECT_EQ(dogrula(j).rfind(okunamadi, 0), 0u) << d.yer << " = " << d.deger.dump();
  }
  // A missing parcalar is a reading error, unlike the empty array that "bos" carries.
  Json eksik = gecerli();
  eksik["dosyalar"][0].erase("parcalar");
  EXPECT_EQ(dogrula(eksik).rfind(okunamadi, 0), 0u);
  // u64 at its limit is a number like any other.
  Json buyuk = gecerli();
  // 18446744073709551615 is 2^64 - 1.
  buyuk["indirme"] = 18446744073709551615ull;
  EXPECT_EQ(dogrula(buyuk), "");
}

TEST(Manifest, DogrulamaSirasiVeMesajlari) {
  const std::string gecersiz = "Sürüm bilgisi geçersiz: ";
  struct Durum {
    std::function<void(Json&)> degistir;
    std::string mesaj;
  };
  // Builds one chunk with uncompressed size n and compressed size 1.
  auto parca = [](uint64_t n) { return Json{{"h", kH}, {"n", n}, {"z", 1}}; };
  // bicim 2 and bicim 0 both give the newer-launcher message.
  const Durum tablo[] = {
      {[](Json& j) { j["bicim"] = 2; },
       "Bu sürüm launcher'ın daha yeni bir sürümünü gerektiriyor. Launcher'ı güncelle."},
      {[](Json& j) { j["bicim"] = 0; },
       "Bu sürüm launcher'ın daha yeni bir sürümünü gerektiriyor. Launcher'ı güncelle."},
      {[](Json& j) { j["calistir"] = ""; }, gecersiz + "çalıştırılacak dosya"},
      {[](Json& j) { j["calistir"] = "../x"; }, gecersiz + "çalıştırılacak dosya"},
      {[](Json& j) { j["dosyalar"][0]["yol"] = "a//b"; }, gecersiz + "a//b"},
      {[](Json& j) { j["dosyalar"][0]["sha256"] = std::string(64, 'A'); }, gecersiz + "a/b.dat"},
      {[](Json& j) { j["dosyalar"][0]["sha256"] = std::string(63, 'a'); }, gecersiz + "a/b.dat"},
      {[](Json& j) { j["dosyalar"][1]["yol"] = "a/b.dat"; }, gecersiz + "aynı dosya iki kez"},
      {[](Json& j) { j["dosyalar"][0]["parcalar"][1]["h"] = "A" + kH.substr(1); },
       gecersiz + "a/b.dat"},
      {[&](Json& j) { j["dosyalar"][1]["parcalar"] = Json::array({parca(0)}); }, gecersiz + "bos"},
      {[&](Json& j) {
         // 67108865 is 64 MiB + 1; the file size equals the chunk so only the chunk limit is
         // broken.
         j["dosyalar"][0]["boyut"] = 67108865;
         j["dosyalar"][0]["parcalar"] = Json::array({parca(67108865)});
       },
       gecersiz + "a/b.dat"},
      {[](Json& j) { j["dosyalar"][0]["boyut"] = 11; }, gecersiz + "a/b.dat"},
      {[](Json& j) { j["oyun"] = "glimmo"; }, "Sunucudaki sürüm bilgisi tutarsız."},
      {[](Json& j) { j["platform"] = "windows"; }, "Sunucudaki sürüm bilgisi tutarsız."},
      {[](Json& j) { j["surum"] = "1.4.1"; }, "Sunucudaki sürüm bilgisi tutarsız."},
      // Earlier rules win: an unsafe calistir beats a bad file and a wrong game; the format
      // number beats an unsafe calistir; a bad file beats a wrong game.
      {[](Json& j) {
         // A path under .launcher is refused, as the GuvenliYol table shows.
         j["calistir"] = ".launcher/x";
         j["dosyalar"][0]["yol"] = "/a";
         j["oyun"] = "x";
       },
       gecersiz + "çalıştırılacak dosya"},
      {[](Json& j) {
         j["bicim"] = 2;
         j["calistir"] = "";
       },
       "Bu sürüm launcher'ın daha yeni bir sürümünü gerektiriyor. Launcher'ı güncelle."},
      {[](Json& j) {
         j["dosyalar"][0]["yol"] = "/a";
         j["oyun"] = "x";
       },
       gecersiz + "/a"},
      // Sizes whose sums do not fit in 64 bits: a file's compressed chunks, then the
      // compressed total over the files (reported at the file that overflows it).
      {[](Json& j) {
         // 2^63 + 2^63 = 2^64, one past the largest u64.
         j["dosyalar"][0]["parcalar"][0]["z"] = 1ull << 63;
         j["dosyalar"][0]["parcalar"][1]["z"] = 1ull << 63;
       },
       gecersiz + "a/b.dat"},
      {[](Json& j) {
         // File 0 sums to 2^62 + 2^62 = 2^63 and fits; file "c" (boyut 1 = its n 1) adds 2^63 to
         // the total, reaching 2^64, so the message names "c".
         j["dosyalar"][0]["parcalar"][0]["z"] = 1ull << 62;
         j["dosyalar"][0]["parcalar"][1]["z"] = 1ull << 62;
         j["dosyalar"][1]["yol"] = "c";
         j["dosyalar"][1]["boyut"] = 1;
         j["dosyalar"][1]["parcalar"] = Json::array({{{"h", kH}, {"n", 1}, {"z", 1ull << 63}}});
       },
       gecersiz + "c"},
  };
  // Each case bends a fresh copy, so changes never carry over.
  for (const auto& d : tablo) {
    Json j = gecerli();
    d.degistir(j);
    EXPECT_EQ(dogrula(j), d.mesaj) << j.dump();
  }
  Json tam = gecerli();
  // 67108864 is exactly 64 MiB.
  tam["dosyalar"][0]["boyut"] = 67108864;
  tam["dosyalar"][0]["parcalar"] = Json::array({parca(67108864)});
  EXPECT_EQ(dogrula(tam), "") << "a chunk of exactly 64 MiB is allowed";
  Json sigan = gecerli();
  // (2^63 - 1) + 2^63 = 2^64 - 1, the largest sum that still fits.
  sigan["dosyalar"][0]["parcalar"][0]["z"] = (1ull << 63) - 1;
  sigan["dosyalar"][0]["parcalar"][1]["z"] = 1ull << 63;
  EXPECT_EQ(dogrula(sigan), "") << "compressed sizes that add up to 2^64 - 1 fit";
  // Paths that are one name on macOS's disk (case, Unicode form), or a file where another
  // path needs a folder, can never all be in place there; the later path is named.
  const std::pair<const char*, const char*> bulusan[] = {
      {"A/B.dat", "case"},
      {"a/B.DAT", "case of the name only"},
      {"a", "a file where a folder is"},
      {"A", "a file where a folder is, other case"},
      {"a/b.dat/c", "a folder where a file is"},
  };
  // Only file 1's path changes, so it is the later path and the one named; "a" collides with the
  // folder a of a/b.dat.
  for (auto [yol, neden] : bulusan) {
    Json j = gecerli();
    j["dosyalar"][1]["yol"] = yol;
    EXPECT_EQ(dogrula(j), gecersiz + yol) << neden;
  }
  Json bicim = gecerli();
  // The second path spells both letters as a base letter plus a combining mark and also uppercases
  // the E, so it differs in both form and case.
  bicim["dosyalar"][0]["yol"] = "\u00e7/\u00e9.dat";
  bicim["dosyalar"][1]["yol"] = "c\u0327/E\u0301.dat";
  EXPECT_EQ(dogrula(bicim), gecersiz + bicim["dosyalar"][1]["yol"].get<std::string>())
      << "composed and decomposed forms are one name";
  Json ayri = gecerli();
  ayri["dosyalar"][1]["yol"] = "ab/b.dat";
  EXPECT_EQ(dogrula(ayri), "") << "names that differ in letters are two files";
  // Parsing comes first: bicim 2 without dosyalar is a reading error.
  Json iki = gecerli();
  // Without dosyalar the version rule is never reached.
  iki["bicim"] = 2;
  iki.erase("dosyalar");
  EXPECT_EQ(dogrula(iki).rfind("Sürüm bilgisi okunamadı: ", 0), 0u);
}

// 511 characters pass and 512 fail; anything starting with .launcher fails even without a slash,
// while .launcher deeper in the path passes.
TEST(GuvenliYol, Kurallar) {
  const std::pair<std::string, bool> tablo[] = {
      {"a", true},
      {"bin/fernquarry", true},
      {"x/.launcher/y", true},
      {"Türkçe klasör/şarkı söz.txt", true},
      {"a..b/c", true},
      {std::string(511, 'a'), true},
      {std::string(512, 'a'), false},
      {"", false},
      {"/a", false},
      {"a/", false},
      {"a//b", false},
      {"./a", false},
      {"a/../b", false},
      {"..", false},
      {".launcher", false},
      {".launcherX", false},
      {".launcher/manifest.json", false},
      {"a\\b", false},
      {"c:x", false},
      {std::string("a\0b", 3), false},
      {"a*", false},
      {"a?", false},
      {"a\"", false},
      {"a<", false},
      {"a>", false},
      {"a|", false},
  };
  for (const auto& [yol, beklenen] : tablo) EXPECT_EQ(guvenli_goreli_yol(yol), beklenen) << yol;
}

TEST(Manifest, YerelBicimGidipGelir) {
  auto m = manifest_oku(gecerli().dump()).deger();
  std::string yazilan = manifest_yaz(m);
  // The local format has no spaces, omits false flags and keeps a fixed field order, checked here
  // as a prefix.
  EXPECT_EQ(yazilan.find(' '), std::string::npos);
  EXPECT_EQ(yazilan.find("\"calistirilabilir\":false"), std::string::npos);
  EXPECT_EQ(yazilan.rfind(R"({"bicim":1,"oyun":"fernquarry","platform":"macos","surum":"1.4.0",)"
                          R"("calistir":"FernQuarry.app","boyut":10,"indirme":7,"dosyalar":[)"
                          R"({"yol":"a/b.dat","boyut":10,"sha256":")",
                          0),
            0u);
  auto geri = manifest_oku(yazilan);
  ASSERT_TRUE(geri.tamam());
  EXPECT_EQ(*geri, m);

  // With no file and with an unreadable one alike the result is empty; only the written text reads
  // back as the same manifest.
  GeciciKlasor k;
  EXPECT_FALSE(yerel_manifest_oku(k.yol()).has_value());
  yaz(k / ".launcher/manifest.json", "bozuk");
  EXPECT_FALSE(yerel_manifest_oku(k.yol()).has_value());
  yaz(k / ".launcher/manifest.json", yazilan);
  EXPECT_EQ(yerel_manifest_oku(k.yol()), m);
  // The server path is game/platform/version.json.
  EXPECT_EQ(manifest_yolu("fernquarry", "1.4.0"), "fernquarry/macos/1.4.0.json");
}

TEST(Ozet, DosyaOzetiVeIptal) {
  GeciciKlasor k;
  // More than 3 MiB and not a whole number of MiB; the counter must end at the byte count.
  std::string veri(3 * 1048576 + 5, 'x');
  yaz(k / "f", veri);
  yaz(k / "bos", "");
  std::atomic<bool> iptal{false};
  std::atomic<uint64_t> sayac{0};
  EXPECT_EQ(dosya_ozeti(k / "f", &sayac, iptal).deger(), sha256(veri));
  EXPECT_EQ(sayac.load(), veri.size());
  EXPECT_EQ(dosya_ozeti(k / "bos", nullptr, iptal).deger(),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(dosya_ozeti(k / "yok", nullptr, iptal).hata(),
            "Dosya okunamadı: No such file or directory (os error 2)");
  // Cancelling before the call gives the "__iptal__" error instead of a hash.
  iptal = true;
  EXPECT_EQ(dosya_ozeti(k / "f", nullptr, iptal).hata(), "__iptal__");
}

}  // namespace
