// Publishing game versions with oskan-yayinla: content-defined chunks, stored once as zstd
// objects, a signed manifest the launcher accepts, the catalog's build entry, and the check of
// a server tree. The tool runs as a process on real folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "kurulum/manifest.hpp"
#include "kurulum/ozet.hpp"
#include "kurulum/parca_kaynagi.hpp"
#include "ortak/komut_ortami.hpp"
#include "ortak/yardimci.hpp"
#include "sunucu/imza.hpp"
#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "yayinci/parcalayici.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

// Fills the string eight bytes per 64-bit draw, lowest byte first, so a seed always yields the
// same bytes; for n = 100 that is 13 draws with only 4 bytes taken from the last. Equal seeds give
// equal files, which the tests use to get identical content under two paths.
std::string rastgele_bayt(size_t n, uint64_t tohum) {
  std::mt19937_64 r(tohum);
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i += 8) {
    uint64_t v = r();
    for (size_t j = 0; j < 8 && i + j < n; ++j) s[i + j] = static_cast<char>(v >> (8 * j));
  }
  return s;
}

// Objects sit under the game's "parca" folder, in a subfolder named by the first two characters of
// the hash, as "<hash>.zst"; this returns the compressed body as stored.
std::string nesne(const fs::path& agac, const std::string& oyun, const std::string& h) {
  return oku(agac / oyun / "parca" / h.substr(0, 2) / (h + ".zst"));
}

// One byte changed for another base64 character.
std::string harf_degistir(std::string b, size_t i) {
  // 'A' becomes 'B' and anything else becomes 'A', so the character at i always changes while
  // staying in the base64 alphabet; an index past the end leaves the string as it was.
  if (i < b.size()) b.replace(i, 1, 1, b.at(i) == 'A' ? 'B' : 'A');
  return b;
}

// Every file below a folder with its bytes: two equal snapshots mean nothing was written.
std::map<std::string, std::string> anlik_goruntu(const fs::path& kok) {
  // An absent root gives an empty map, so a comparison also shows that a folder that did not exist
  // was not created.
  std::map<std::string, std::string> g;
  if (!fs::exists(kok)) return g;
  for (const auto& e : fs::recursive_directory_iterator(kok)) {
    std::string yol = e.path().lexically_relative(kok).generic_string();
    // Folders are recorded with a marker rather than skipped, so a newly created empty folder also
    // makes two snapshots differ.
    g[yol] = e.is_regular_file() ? oku(e.path()) : std::string("<klasör>");
  }
  return g;
}

// Whole seconds since the epoch, the unit the catalog's "yayin" field is compared in below.
uint64_t simdi_sn() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

class YayinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test of this fixture is skipped unless gelistirme_imzalayicisi() returns true.
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
  }

  SurecSonucu yayinla(const fs::path& kaynak, const std::string& surum,
                      std::vector<std::string> ek = {}, const std::string& oyun = "deneme") {
    // The base arguments publish the game "deneme" into agac with "oyun" as the start file; extra
    // options are appended after them.
    std::vector<std::string> a = {"yayinla",  "--anahtar",     OSKAN_GELISTIRME_ANAHTARI,
                                  "--sunucu", agac.string(),   "--oyun",
                                  oyun,       "--surum",       surum,
                                  "--kaynak", kaynak.string(), "--calistir",
                                  "oyun"};
    a.insert(a.end(), ek.begin(), ek.end());
    return surec(OSKAN_YAYINLA, a);
  }
  SurecSonucu denetle(std::vector<std::string> ek = {}) {
    std::vector<std::string> a = {"denetle", "--sunucu", agac.string()};
    a.insert(a.end(), ek.begin(), ek.end());
    return surec(OSKAN_YAYINLA, a);
  }
  // Failures of validation or of the detached ".sig" are recorded as non-fatal expectations, and
  // an empty Manifest comes back so the test can go on reporting.
  Manifest manifest(const std::string& surum, const std::string& oyun = "deneme") {
    std::string bayt = oku(agac / manifest_yolu(oyun, surum));
    auto m = manifest_dogrula(bayt, oyun, surum);
    EXPECT_TRUE(m.tamam()) << m.hata();
    EXPECT_TRUE(sunucu::imza_dogrula(bayt, oku(agac / (manifest_yolu(oyun, surum) + ".sig"))))
        << "manifest signature";
    return m ? *m : Manifest{};
  }
  Json katalog() {
    std::string bayt = oku(agac / "katalog.json");
    EXPECT_TRUE(sunucu::imza_dogrula(bayt, oku(agac / "katalog.json.sig"))) << "catalog signature";
    // Two unwraps: the outer one yields the parse result, whose deger member holds the JSON
    // itself.
    return json_oku(bayt).deger().deger;
  }

  // k is declared first because agac and kaynak are built from it in declaration order; moving it
  // below them would use it before it is constructed.
  GeciciKlasor k;
  fs::path agac = k / "agac";
  fs::path kaynak = k / "kaynak";
};

TEST_F(YayinTest, KucukOyunYayinlanirVeDenetimdenGecer) {
  std::map<std::string, std::string> icerik = {
      {"oyun", "#!/bin/sh\necho merhaba\n"},
      {"bos.dat", ""},
      {"veri/seviyeler/ilk bölüm.dat", rastgele_bayt(900 * 1024, 1)},
      {"veri/kopya.dat", rastgele_bayt(300 * 1024, 2)},
      {"veri/kopya2.dat", rastgele_bayt(300 * 1024, 2)},  // the same bytes: the same objects
      {"Z.txt", std::string(200 * 1024, 'z')},
  };
  for (const auto& [yol, bayt] : icerik) yaz(kaynak / yol, bayt);
  // Gives "oyun" mode 0755, so the manifest has to mark it executable and only it (checked in the
  // loop below).
  fs::permissions(kaynak / "oyun", fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);

  // The publish is bracketed by two clock readings so the catalog's signing time can be bounded on
  // both sides.
  const auto once = simdi_sn();
  // With these bounds the 900 KiB file must split into several chunks, and every chunk holds at
  // most 256 KiB.
  auto s = yayinla(kaynak, "1.0", {"--en-az", "64K", "--ortalama", "128K", "--en-cok", "256K"});
  ASSERT_EQ(s.cikis, 0) << s.hata;
  const auto sonra = simdi_sn();

  Manifest m = manifest("1.0");
  EXPECT_EQ(m.calistir, "oyun");
  std::vector<std::string> yollar;
  uint64_t boyut = 0, indirme = 0, farkli_z = 0;
  std::set<std::string> gorulen;
  for (const Dosya& d : m.dosyalar) {
    yollar.push_back(d.yol);
    ASSERT_TRUE(icerik.count(d.yol)) << d.yol;
    const std::string& bayt = icerik[d.yol];
    EXPECT_EQ(d.boyut, bayt.size()) << d.yol;
    EXPECT_EQ(d.sha256, sha256(bayt)) << d.yol;
    EXPECT_EQ(d.calistirilabilir, d.yol == "oyun") << d.yol;
    std::string birlesik;
    for (const Parca& p : d.parcalar) {
      EXPECT_LE(p.n, 256u * 1024) << d.yol;
      // Each chunk's object is read back: its stored length must equal z, it must decompress to
      // exactly n bytes, and the plain bytes must hash to h, so objects are named by the hash of
      // their uncompressed content.
      std::string govde = nesne(agac, "deneme", p.h);
      EXPECT_EQ(govde.size(), p.z) << d.yol;
      auto acik = zstd_ac(govde, p.n);
      ASSERT_TRUE(acik) << d.yol << " " << p.h;
      EXPECT_EQ(sha256(*acik), p.h);
      birlesik += *acik;
      indirme += p.z;
      // indirme adds every occurrence of a chunk while farkli_z adds each hash once; the two equal
      // copy files share chunks, which is why indirme must come out larger.
      if (gorulen.insert(p.h).second) farkli_z += p.z;
    }
    EXPECT_EQ(birlesik, bayt) << d.yol;
    boyut += d.boyut;
  }
  // Every file once, sorted by the bytes of its path (upper case before lower, "/" before
  // letters); chunks of a large file and of two equal files.
  EXPECT_EQ(yollar, (std::vector<std::string>{"Z.txt", "bos.dat", "oyun", "veri/kopya.dat",
                                              "veri/kopya2.dat", "veri/seviyeler/ilk bölüm.dat"}));
  // Index 5 is the 900 KiB file in the sorted order; at most 256 KiB per chunk means at least
  // ceil(900 / 256) = 4 chunks.
  EXPECT_GE(m.dosyalar[5].parcalar.size(), 4u);
  EXPECT_EQ(m.dosyalar[3].parcalar, m.dosyalar[4].parcalar);
  EXPECT_EQ(m.boyut, boyut);
  EXPECT_EQ(m.indirme, indirme);  // what a fresh install downloads: every occurrence
  EXPECT_GT(m.indirme, farkli_z);

  Json kat = katalog();
  // The catalog on disk must be exactly the tool's formatted form of itself plus a newline, so any
  // other spacing or ordering fails.
  EXPECT_EQ(oku(agac / "katalog.json"), json_duzenli(kat) + "\n");
  // Signed with its signing time.
  ASSERT_TRUE(kat["yayin"].is_number_unsigned()) << kat.dump();
  EXPECT_GE(kat["yayin"].get<uint64_t>(), once);
  EXPECT_LE(kat["yayin"].get<uint64_t>(), sonra);
  // The signing time depends on the clock, so it is checked between bounds and then dropped before
  // the exact comparison.
  kat.erase("yayin");
  EXPECT_EQ(json_yaz(kat), R"({"oyunlar":[{"id":"deneme","ad":"deneme","tur":"kurulu",)"
                           R"("platformlar":{"macos":{"surum":"1.0","indirme":)" +
                               std::to_string(m.indirme) + R"(,"boyut":)" +
                               std::to_string(m.boyut) + "}}}]}");

  auto d = denetle();
  EXPECT_EQ(d.cikis, 0) << d.cikti << d.hata;
  EXPECT_NE(d.cikti.find("sorun yok"), std::string::npos) << d.cikti;

  // Each fault makes the check fail and names the file at fault; undone, the check passes.
  const std::string h = m.dosyalar[5].parcalar[1].h;
  const fs::path nesne_yolu = agac / "deneme" / "parca" / h.substr(0, 2) / (h + ".zst");
  const std::string nesne_adi = "deneme/parca/" + h.substr(0, 2) + "/" + h + ".zst";
  struct Bozulma {
    fs::path dosya;
    std::function<std::string(std::string)> boz;
    std::string beklenen;
  };
  // The cases are a changed byte in an object, an object doubled into two frames, a changed
  // character in either signature, and a space appended to the catalog, which leaves its signature
  // unmatched and so is reported against the ".sig" file.
  const Bozulma bozulmalar[] = {
      {nesne_yolu, [](std::string b) { return harf_degistir(b, b.size() / 2); }, nesne_adi},
      {nesne_yolu, [](std::string b) { return b + b; }, nesne_adi},  // two frames: 2n bytes
      {agac / "katalog.json.sig", [](std::string b) { return harf_degistir(b, 10); },
       "katalog.json.sig"},
      {agac / "deneme/macos/1.0.json.sig", [](std::string b) { return harf_degistir(b, 20); },
       "deneme/macos/1.0.json.sig"},
      {agac / "katalog.json", [](std::string b) { return b + " "; }, "katalog.json.sig"},
  };
  // Each fault is undone before the next case, so every check run sees exactly one fault and its
  // output can be matched against one name.
  for (const auto& b : bozulmalar) {
    const std::string asil = oku(b.dosya);
    yaz(b.dosya, b.boz(asil));
    auto r = denetle();
    EXPECT_EQ(r.cikis, 1) << b.beklenen;
    EXPECT_NE(r.cikti.find("SORUN: " + b.beklenen), std::string::npos) << r.cikti;
    yaz(b.dosya, asil);
  }
  // Removal is tested last because it is not undone; the object stays missing for the rest of the
  // test.
  fs::remove(nesne_yolu);
  auto r = denetle();
  EXPECT_EQ(r.cikis, 1);
  EXPECT_NE(r.cikti.find("SORUN: " + nesne_adi + ": parça nesnesi yok"), std::string::npos)
      << r.cikti;

  // Another key: every signature fails.
  auto baska = yayinci::anahtar_uret().deger().acik_metin;
  r = denetle({"--anahtar-acik", baska});
  EXPECT_EQ(r.cikis, 1);
  EXPECT_NE(r.cikti.find("SORUN: katalog.json.sig: imza doğrulanamadı"), std::string::npos);
  EXPECT_NE(r.cikti.find("SORUN: deneme/macos/1.0.json.sig: imza doğrulanamadı"),
            std::string::npos);
}

TEST_F(YayinTest, ImzalaKatalogaImzaZamaniniYazar) {
  // A catalog edited by hand and signed: the signing time goes in (in place of an earlier
  // one, member order kept) and the signature covers the bytes as written. A time later
  // than now stays, so the new catalog is never older than the last. Other documents are
  // signed exactly as they are.
  struct Durum {
    std::string belge;
    std::string beklenen;  // with YAYIN for the signing time
  };
  // 100000 seconds ahead of now is later than any signing time this run can produce, so the third
  // case tests that a later time is kept.
  const uint64_t ileri = simdi_sn() + 100000;
  // Output is pretty-printed with two-space indents and a final newline; an existing "yayin" is
  // replaced in place, a missing one is appended after the other members.
  const Durum durumlar[] = {
      {R"({"yayin":5,"oyunlar":[],"not":"el ile"})",
       "{\n  \"yayin\": YAYIN,\n  \"oyunlar\": [],\n  \"not\": \"el ile\"\n}\n"},
      {R"({"oyunlar":[{"id":"a"}]})",
       "{\n  \"oyunlar\": [\n    {\n      \"id\": \"a\"\n    }\n  ],\n  \"yayin\": YAYIN\n}\n"},
      {R"({"yayin":)" + std::to_string(ileri) + "}",
       "{\n  \"yayin\": " + std::to_string(ileri) + "\n}\n"},
  };
  fs::create_directories(agac);
  for (const auto& d : durumlar) {
    yaz(agac / "katalog.json", d.belge);
    const auto once = simdi_sn();
    auto s = surec(OSKAN_YAYINLA, {"imzala", "--anahtar", OSKAN_GELISTIRME_ANAHTARI,
                                   (agac / "katalog.json").string()});
    ASSERT_EQ(s.cikis, 0) << s.hata;
    const std::string bayt = oku(agac / "katalog.json");
    EXPECT_TRUE(sunucu::imza_dogrula(bayt, oku(agac / "katalog.json.sig"))) << d.belge;
    // Cases without the placeholder must come out byte for byte as expected, since the time in
    // them is not rewritten.
    auto yer = d.beklenen.find("YAYIN");
    if (yer == std::string::npos) {
      EXPECT_EQ(bayt, d.beklenen);
      continue;
    }
    // katalog() verifies the signature again and parses the file, so the time is taken from what
    // was written.
    auto yayin = katalog()["yayin"].get<uint64_t>();
    EXPECT_GE(yayin, once);
    EXPECT_LE(yayin, simdi_sn());
    // 5 is the length of "YAYIN"; the placeholder is swapped for the time actually written before
    // the byte comparison.
    EXPECT_EQ(bayt, std::string(d.beklenen).replace(yer, 5, std::to_string(yayin)));
  }
  // Not a catalog: signed as it is. A catalog that is no JSON object: refused, nothing written.
  yaz(agac / "haberler.json", "[1]");
  yaz(agac / "katalog.json", "[1]");
  // The old signature is removed first, so its absence afterwards shows the refused catalog got no
  // signature written.
  fs::remove(agac / "katalog.json.sig");
  for (const char* ad : {"haberler.json", "katalog.json"}) {
    auto s = surec(OSKAN_YAYINLA,
                   {"imzala", "--anahtar", OSKAN_GELISTIRME_ANAHTARI, (agac / ad).string()});
    // Both files must still read "[1]": the plain document is signed unchanged, and the refused
    // catalog is not rewritten.
    EXPECT_EQ(oku(agac / ad), "[1]") << ad;
    const bool katalog_mu = std::string(ad) == "katalog.json";
    EXPECT_EQ(s.cikis, katalog_mu ? 1 : 0) << ad << s.hata;
    if (katalog_mu) {
      EXPECT_NE(s.hata.find("katalog.json bir JSON nesnesi değil."), std::string::npos);
    }
  }
  EXPECT_TRUE(sunucu::imza_dogrula("[1]", oku(agac / "haberler.json.sig")));
  EXPECT_FALSE(fs::exists(agac / "katalog.json.sig"));
}

TEST_F(YayinTest, IkinciSurumDegismeyenParcalariPaylasir) {
  // An existing catalog: its other members and their order must survive.
  const std::string eski_katalog =
      R"({"baslik":"Oskan","oyunlar":[{"id":"glimmo","ad":"Glimmo","tur":"web","adres":"https://glimmo.example/"},)"
      R"({"id":"deneme","slogan":"Taş ocağı","ad":"Deneme","tur":"kurulu","kapaklar":["k/1.png"],)"
      R"("platformlar":{"windows":{"surum":"0.9"},"macos":{"surum":"0.9","not":"eski","boyut":1}}}],)"
      R"("haberler":true})";
  // A catalog written before the first publish, so the update has to merge into it rather than
  // create one.
  yaz(agac / "katalog.json", eski_katalog);

  // 20 MiB of random bytes with default chunk sizes; the test needs at least 10 chunks for the
  // insertion to land among many.
  std::string buyuk = rastgele_bayt(20 * 1024 * 1024, 42);
  yaz(kaynak / "oyun", "#!/bin/sh\n");
  yaz(kaynak / "veri.pak", buyuk);
  auto s = yayinla(kaynak, "1.0");
  ASSERT_EQ(s.cikis, 0) << s.hata;
  Manifest v1 = manifest("1.0");
  // Index 1 is "veri.pak" because "oyun" sorts before it by bytes.
  const auto& eski_parcalar = v1.dosyalar[1].parcalar;
  ASSERT_EQ(v1.dosyalar[1].yol, "veri.pak");
  ASSERT_GE(eski_parcalar.size(), 10u);
  // Inode numbers per object path are recorded so the second publish can be checked for having
  // left shared objects in place rather than writing them again as new files.
  std::map<std::string, ino_t> inode;
  for (const auto& e : fs::recursive_directory_iterator(agac / "deneme" / "parca")) {
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    inode[e.path().string()] = st.st_ino;
  }

  // 1000 bytes inserted in the middle of the large file.
  std::string yeni = buyuk.substr(0, buyuk.size() / 2 + 12345) + rastgele_bayt(1000, 7) +
                     buyuk.substr(buyuk.size() / 2 + 12345);
  yaz(kaynak / "veri.pak", yeni);
  s = yayinla(kaynak, "2.0");
  ASSERT_EQ(s.cikis, 0) << s.hata;
  Manifest v2 = manifest("2.0");
  std::set<std::string> eski_h;
  for (const Dosya& d : v1.dosyalar) {
    for (const Parca& p : d.parcalar) eski_h.insert(p.h);
  }
  size_t yeni_parca = 0;
  uint64_t indirme = 0;
  for (const Dosya& d : v2.dosyalar) {
    for (const Parca& p : d.parcalar) {
      yeni_parca += !eski_h.count(p.h);
      indirme += p.z;
    }
  }
  EXPECT_GE(yeni_parca, 1u);
  EXPECT_LE(yeni_parca, 3u) << "of " << v2.dosyalar[1].parcalar.size();
  // The manifest's download figure counts every chunk of the version, including those already
  // stored by 1.0.
  EXPECT_EQ(v2.indirme, indirme);  // the shared chunks count too
  // Shared objects were left as they were; only the new ones were added.
  size_t nesne_sayisi = 0;
  for (const auto& e : fs::recursive_directory_iterator(agac / "deneme" / "parca")) {
    if (!e.is_regular_file()) continue;
    ++nesne_sayisi;
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    if (inode.count(e.path().string())) {
      EXPECT_EQ(inode[e.path().string()], st.st_ino);
    }
  }
  // Old objects plus new chunks must equal the objects on disk, so nothing was deleted and nothing
  // beyond the new chunks was added.
  EXPECT_EQ(nesne_sayisi, eski_h.size() + yeni_parca);

  // The expected catalog is the old one with only the macos entry of "deneme" changed: "surum" and
  // "boyut" are replaced where they stand, "indirme" is added after them, and "not", the windows
  // entry and the other game stay.
  Json beklenen = json_oku(eski_katalog).deger().deger;
  Json& macos = beklenen["oyunlar"][1]["platformlar"]["macos"];
  macos["surum"] = "2.0";
  macos["boyut"] = v2.boyut;
  macos["indirme"] = v2.indirme;
  // The signing time joins after the members the catalog had.
  Json k2 = katalog();
  ASSERT_TRUE(k2["yayin"].is_number_unsigned());
  beklenen["yayin"] = k2["yayin"];
  // Comparing serialized text rather than parsed values makes member order part of the check.
  EXPECT_EQ(json_yaz(k2), json_yaz(beklenen));

  // The same content again: nothing rewritten, the catalog announces that version.
  const auto once = anlik_goruntu(agac / "deneme");
  s = yayinla(kaynak, "2.0");
  ASSERT_EQ(s.cikis, 0) << s.hata;
  EXPECT_EQ(anlik_goruntu(agac / "deneme"), once);

  // Another content under a published number only with --uzerine-yaz.
  yaz(kaynak / "yeni.txt", "yama");
  // Adding a file and republishing 1.0 needs --uzerine-yaz; afterwards the manifest lists three
  // files and the catalog names 1.0 even though 2.0 was published before.
  s = yayinla(kaynak, "1.0", {"--uzerine-yaz"});
  ASSERT_EQ(s.cikis, 0) << s.hata;
  EXPECT_EQ(manifest("1.0").dosyalar.size(), 3u);
  EXPECT_EQ(katalog()["oyunlar"][1]["platformlar"]["macos"]["surum"], "1.0");
  auto d = denetle();
  EXPECT_EQ(d.cikis, 0) << d.cikti;
}

TEST_F(YayinTest, HedefBoyutIyiSikisanDosyaninParcalariniBuyutur) {
  // Text-like bytes compress several times over; random ones not at all.
  auto metin = [](size_t n, uint64_t tohum) {
    static const char* const kelimeler[] = {"taş ",   "ocak ",  "eğrelti ", "ışık ", "kazma ",
                                            "derin ", "kuzey ", "rüzgar ",  "yol ",  "kaya "};
    std::mt19937_64 r(tohum);
    std::string m;
    while (m.size() < n) m += kelimeler[r() % 10];
    m.resize(n);
    return m;
  };
  const std::string sikisan = metin(12 << 20, 5);
  yaz(kaynak / "oyun", "#!/bin/sh\n");
  yaz(kaynak / "metin.pak", sikisan);
  yaz(kaynak / "rastgele.pak", rastgele_bayt(12 << 20, 6));
  // --hedef asks for chunks of about 256 KiB after compression; the random file cannot shrink, so
  // it keeps the base bounds.
  const std::vector<std::string> ayar = {"--ortalama", "256K", "--hedef", "256K"};
  auto s = yayinla(kaynak, "1.0", ayar);
  ASSERT_EQ(s.cikis, 0) << s.hata;
  Manifest v1 = manifest("1.0");
  auto dosya = [](const Manifest& m, const std::string& yol) -> const Dosya& {
    for (const Dosya& d : m.dosyalar) {
      if (d.yol == yol) return d;
    }
    // Throwing on a missing path ends the test with an error instead of returning a dangling
    // reference.
    throw std::runtime_error(yol);
  };
  auto ortalama_z = [](const Dosya& d) {
    uint64_t z = 0;
    for (const Parca& p : d.parcalar) z += p.z;
    // Integer mean of compressed sizes; the files here are non-empty, so the chunk list is never
    // empty.
    return z / d.parcalar.size();
  };
  const Dosya& m1 = dosya(v1, "metin.pak");
  const Dosya& r1 = dosya(v1, "rastgele.pak");
  // The random file keeps the base bounds (at most 1 MiB); the text file's chunks grow, and
  // once compressed they stay near the target.
  for (const Parca& p : r1.parcalar) EXPECT_LE(p.n, 1u << 20);
  // 12 MiB at an average of 256 KiB is about 48 chunks, so at least 24 allows the average to come
  // out up to twice as large.
  EXPECT_GE(r1.parcalar.size(), 24u);
  // The text file must end with at most a third as many chunks as the random one, and its chunks
  // compress to between 64 KiB and 256 KiB on average.
  EXPECT_LE(m1.parcalar.size(), r1.parcalar.size() / 3);
  EXPECT_LE(ortalama_z(m1), 256u << 10);
  EXPECT_GE(ortalama_z(m1), 64u << 10);

  // An edit in the middle keeps the file's bounds: the chunks around it are shared.
  yaz(kaynak / "metin.pak", sikisan.substr(0, 6 << 20) + "yama" + sikisan.substr(6 << 20));
  s = yayinla(kaynak, "2.0", ayar);
  ASSERT_EQ(s.cikis, 0) << s.hata;
  Manifest v2 = manifest("2.0");
  const Dosya& m2 = dosya(v2, "metin.pak");
  std::set<std::string> eski;
  for (const Parca& p : m1.parcalar) eski.insert(p.h);
  size_t yeni = 0;
  for (const Parca& p : m2.parcalar) yeni += !eski.count(p.h);
  EXPECT_LE(yeni, 3u) << "of " << m2.parcalar.size();
}

TEST_F(YayinTest, HataliGirdiReddedilirHicbirSeyYazilmaz) {
  yaz(kaynak / "oyun", "#!/bin/sh\n");
  yaz(kaynak / "veri/a.dat", rastgele_bayt(5000, 3));
  ASSERT_EQ(yayinla(kaynak, "1.0").cikis, 0);
  // The tree after one good publish is kept aside, so every case starts from the same published
  // state.
  const fs::path temiz = k / "temiz";
  fs::copy(agac, temiz, fs::copy_options::recursive);

  struct Durum {
    const char* neden;
    std::function<void(const fs::path& kaynak, const fs::path& agac)> hazirla;
    std::vector<std::string> arg;  // replaces the value of the option it names
    std::string beklenen;
  };
  // Returns a preparer that writes "x" at the given path inside the case's source copy.
  auto dosya = [](std::string yol) {
    return [yol](const fs::path& kay, const fs::path&) { yaz(kay / yol, "x"); };
  };
  // Cases that add a file also move to version 2.0 where staying on 1.0 would fail first with
  // "already published"; "version exists with other bytes" keeps 1.0 to test exactly that.
  const Durum tablo[] = {
      {"colon in a name",
       dosya("veri/a:b.dat"),
       {},
       "launcher'ın kabul etmediği yol: veri/a:b.dat"},
      {"reserved folder", dosya(".launcher/manifest.json"), {}, ".launcher/manifest.json"},
      {"backslash", dosya("veri\\x"), {}, "veri\\x"},
      {"name not UTF-8", dosya("veri/\xff.dat"), {}, "UTF-8"},
      {"symbolic link",
       [](const fs::path& kay, const fs::path&) { fs::create_symlink("oyun", kay / "bag"); },
       {},
       "sembolik bağlantı: bag"},
      {"fifo",
       [](const fs::path& kay, const fs::path&) { ::mkfifo((kay / "boru").c_str(), 0644); },
       {},
       "normal dosya değil: boru"},
      {"names one on macOS",
       dosya("veri/A.dat"),
       {"--surum", "2.0"},
       "macOS'ta başka bir dosyayla aynı ad (büyük/küçük harf ya da Unicode biçimi farkı): "
       "veri/a.dat"},
      {"version exists with other bytes", dosya("veri/yeni.dat"), {}, "zaten yayınlanmış"},
      {"missing source", nullptr, {"--kaynak", "/yok/boyle/bir/klasor"}, "Kaynak klasör yok"},
      {"empty source",
       [](const fs::path& kay, const fs::path&) {
         fs::remove_all(kay);
         fs::create_directories(kay);
       },
       {"--surum", "2.0"},
       "dosya yok"},
      {"missing key file", nullptr, {"--anahtar", "/yok/anahtar.pem"}, "anahtar dosyası okunamadı"},
      {"key is not a key",
       [](const fs::path& kay, const fs::path&) { yaz(kay.parent_path() / "k.pem", "x"); },
       {"--anahtar", "K"},
       "özel anahtar değil"},
      {"unsafe start path", nullptr, {"--calistir", "../oyun"}, "Çalıştırılacak"},
      {"start path into .launcher", nullptr, {"--calistir", ".launcher/x"}, "Çalıştırılacak"},
      {"game id with a slash", nullptr, {"--oyun", "a/b"}, "Geçersiz oyun kimliği"},
      {"version with a space", nullptr, {"--surum", "1.0 beta"}, "Geçersiz sürüm"},
      {"chunks over 64 MiB", nullptr, {"--en-cok", "65M", "--surum", "2.0"}, "64 MiB"},
      {"minimum above average", nullptr, {"--en-az", "2M", "--surum", "2.0"}, "ortalamadan"},
      {"zstd level", nullptr, {"--seviye", "0", "--surum", "2.0"}, "zstd seviyesi"},
      {"level not a number", nullptr, {"--seviye", "12x"}, "--seviye bir tam sayı ister: 12x"},
      {"size not a size", nullptr, {"--ortalama", "1G"}, "--ortalama bir boyut ister"},
      {"catalog not JSON",
       [](const fs::path&, const fs::path& ag) { yaz(ag / "katalog.json", "{oyunlar"); },
       {"--surum", "2.0"},
       "katalog.json okunamadı"},
      {"game is a browser game",
       [](const fs::path&, const fs::path& ag) {
         yaz(ag / "katalog.json", R"({"oyunlar":[{"id":"deneme","tur":"web"}]})");
       },
       {"--surum", "2.0"},
       "\"kurulu\" değil"},
      {"tree inside the source",
       nullptr,
       {"--sunucu", "KAYNAK/agac", "--surum", "2.0"},
       "kaynak klasörün içinde"},
      {"unknown option", nullptr, {"--bilinmeyen", "x"}, "bilinmeyen seçenek"},
  };
  for (const auto& d : tablo) {
    SCOPED_TRACE(d.neden);
    // Each case gets its own fresh copies of source and tree, so what one case prepares never
    // reaches the next.
    GeciciKlasor calisma;
    const fs::path kay = calisma / "kaynak", ag = calisma / "agac";
    fs::copy(kaynak, kay, fs::copy_options::recursive);
    fs::copy(temiz, ag, fs::copy_options::recursive);
    if (d.hazirla) d.hazirla(kay, ag);
    std::vector<std::string> a = {"yayinla",  "--anahtar",  OSKAN_GELISTIRME_ANAHTARI,
                                  "--sunucu", ag.string(),  "--oyun",
                                  "deneme",   "--surum",    "1.0",
                                  "--kaynak", kay.string(), "--calistir",
                                  "oyun"};
    // Options go in pairs: an option already present has its value replaced, otherwise the pair is
    // appended (as for --en-cok or --bilinmeyen).
    for (size_t i = 0; i + 1 < d.arg.size(); i += 2) {
      // "K" stands for this case's k.pem, and the prefix "KAYNAK/" (7 characters) for this case's
      // source copy, since those paths exist only per case.
      std::string deger = d.arg[i + 1] == "K" ? (calisma / "k.pem").string() : d.arg[i + 1];
      if (deger.starts_with("KAYNAK/")) deger = (kay / deger.substr(7)).string();
      auto it = std::find(a.begin(), a.end(), d.arg[i]);
      if (it == a.end()) {
        a.push_back(d.arg[i]);
        a.push_back(deger);
      } else {
        *(it + 1) = deger;
      }
    }
    // Both trees are snapshotted before the run; every rejected case must exit 1, name its reason
    // on stderr and leave both unchanged.
    const auto once = anlik_goruntu(ag);
    const auto kaynak_once = anlik_goruntu(kay);
    auto s = surec(OSKAN_YAYINLA, a);
    EXPECT_EQ(s.cikis, 1) << s.cikti;
    EXPECT_NE(s.hata.find(d.beklenen), std::string::npos) << s.hata;
    EXPECT_EQ(anlik_goruntu(ag), once);
    EXPECT_EQ(anlik_goruntu(kay), kaynak_once);
  }
}

// What the tool publishes, the launcher installs, and an update downloads only the new chunks.
TEST_F(YayinTest, LauncherYayinlananSurumuKurarVeGunceller) {
  KomutOrtami o;
  // The fixture helpers publish into agac, so pointing it at the environment's server folder makes
  // the published tree what the launcher downloads.
  agac = o.sunucu_klasoru();
  std::string buyuk = rastgele_bayt(6 * 1024 * 1024, 21);
  std::map<std::string, std::string> icerik = {
      {"oyun", "#!/bin/sh\n"}, {"bos", ""}, {"veri/dunya.pak", buyuk}};
  for (const auto& [yol, bayt] : icerik) yaz(kaynak / yol, bayt);
  fs::permissions(kaynak / "oyun", fs::perms(0755));
  const std::vector<std::string> boyutlar = {"--en-az", "64K",      "--ortalama",
                                             "256K",    "--en-cok", "1M"};
  auto s = yayinla(kaynak, "1.0", boyutlar);
  ASSERT_EQ(s.cikis, 0) << s.hata;

  // Requests an install without repair, expects a value reply, then waits for the game's last
  // event.
  auto kur = [&] {
    auto c = o.cagir("kur", {{"oyun", "deneme"}, {"onar", false}});
    EXPECT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    return o.kabuk.son_olay_bekle("deneme");
  };
  auto son = kur();
  ASSERT_EQ(son["tur"], "bitti") << json_yaz(son);
  const fs::path klasor = o.ev.veri() / "Oyunlar" / "deneme";
  for (const auto& [yol, bayt] : icerik) EXPECT_EQ(oku(klasor / yol), bayt) << yol;
  // Only the owner's execute bit is compared, so the mode published from 0755 must reach the
  // installed file.
  EXPECT_EQ(fs::status(klasor / "oyun").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);

  // 500 bytes inserted in the middle: the update fetches only the chunks around them.
  icerik["veri/dunya.pak"] = buyuk.insert(buyuk.size() / 2, rastgele_bayt(500, 22));
  yaz(kaynak / "veri/dunya.pak", buyuk);
  s = yayinla(kaynak, "1.1", boyutlar);
  ASSERT_EQ(s.cikis, 0) << s.hata;
  Manifest v2 = manifest("1.1");
  // The request log is cleared so only the update's requests are counted.
  o.sunucu.kaydi_temizle();
  son = kur();
  ASSERT_EQ(son["tur"], "bitti") << json_yaz(son);
  for (const auto& [yol, bayt] : icerik) EXPECT_EQ(oku(klasor / yol), bayt) << yol;
  size_t parca_istegi = 0;
  for (const auto& i : o.sunucu.istekler())
    parca_istegi += i.yol.find("/parca/") != std::string::npos;
  EXPECT_GE(parca_istegi, 1u);
  // Index 2 is "veri/dunya.pak" in byte order after "bos" and "oyun"; at most 3 chunk downloads
  // show the unchanged ones were reused.
  EXPECT_LE(parca_istegi, 3u) << "of " << v2.dosyalar[2].parcalar.size() << " chunks";
}

// The chunker's properties over inputs with and without cut points.
TEST(YayinParcalayici, Ozellikler) {
  using yayinci::ParcaBoyutlari;
  struct Durum {
    const char* neden;
    std::string veri;
    ParcaBoyutlari b;
  };
  // Minimum, average and maximum in bytes: 4 KiB, 16 KiB, 64 KiB.
  const ParcaBoyutlari kucuk{4096, 16384, 65536};
  std::string metin;
  while (metin.size() < 3'000'000) metin += "Taş ocağında bir gün: kazma, kürek, ışık. ";
  const Durum tablo[] = {
      {"random", rastgele_bayt(3'000'000, 5), kucuk},
      {"random, default sizes", rastgele_bayt(24 * 1024 * 1024, 6), {}},
      {"zeros: no cut point", std::string(1'000'000, '\0'), kucuk},
      {"repeated text", metin, kucuk},
      {"empty", "", kucuk},
      {"below the minimum", rastgele_bayt(100, 7), kucuk},
      {"one byte over the minimum", rastgele_bayt(4097, 8), kucuk},
      {"min = average = max", rastgele_bayt(100'000, 9), {4096, 4096, 4096}},
  };
  for (const auto& d : tablo) {
    SCOPED_TRACE(d.neden);
    ASSERT_TRUE(yayinci::boyutlari_denetle(d.b).tamam());
    yayinci::Parcalayici p(d.b);
    auto u = p.parcala(d.veri);
    // The cuts must cover the input exactly; empty input gives no cuts and a sum of 0.
    EXPECT_EQ(std::accumulate(u.begin(), u.end(), size_t{0}), d.veri.size());
    for (size_t i = 0; i < u.size(); ++i) {
      EXPECT_LE(u[i], d.b.en_cok);
      if (i + 1 < u.size()) {
        // Every chunk but the last exceeds the minimum by at least one byte, unless that would
        // pass the maximum: with 4096/4096/4096 the bound is min(4097, 4096) = 4096.
        EXPECT_GE(u[i], std::min(d.b.en_az + 1, d.b.en_cok));
      }
      EXPECT_GT(u[i], 0u);
    }
    // A second chunker given the same sizes must cut identically, so no state leaks between
    // inputs.
    EXPECT_EQ(yayinci::Parcalayici(d.b).parcala(d.veri), u);
    // Fed through a window of en_cok bytes, as the tool reads files, the cuts are the same.
    std::vector<size_t> pencereli;
    for (std::string_view kalan = d.veri; !kalan.empty();) {
      // kes sees at most en_cok bytes and returns one cut length; since every cut is positive the
      // loop ends, and equality with parcala shows a cut depends only on the next en_cok bytes.
      pencereli.push_back(p.kes(kalan.substr(0, d.b.en_cok)));
      kalan.remove_prefix(pencereli.back());
    }
    EXPECT_EQ(pencereli, u);
  }
  // Sizes follow the average: random bytes give chunks around it, not at the extremes.
  for (const auto& d : {tablo[0], tablo[1]}) {
    auto u = yayinci::Parcalayici(d.b).parcala(d.veri);
    double ortalama = static_cast<double>(d.veri.size()) / static_cast<double>(u.size());
    EXPECT_GT(ortalama, 0.6 * static_cast<double>(d.b.ortalama)) << d.neden;
    EXPECT_LT(ortalama, 2.0 * static_cast<double>(d.b.ortalama)) << d.neden;
  }
  // Bytes inserted at the start change only the first chunks; the rest keep their bounds.
  auto u = yayinci::Parcalayici(kucuk).parcala(tablo[0].veri);
  auto v = yayinci::Parcalayici(kucuk).parcala(rastgele_bayt(777, 10) + tablo[0].veri);
  std::set<size_t> son_noktalar;
  // Collects the end offsets of the original cuts; each end of the shifted input, less the 777
  // inserted bytes, that matches one counts as shared.
  for (size_t i = 0, t = 0; i < u.size(); ++i) son_noktalar.insert(t += u[i]);
  size_t paylasilan = 0;
  for (size_t i = 0, t = 0; i < v.size(); ++i) paylasilan += son_noktalar.count((t += v[i]) - 777);
  // All but at most 3 of the new chunks must end where an original chunk ended.
  EXPECT_GE(paylasilan + 3, v.size());

  // The cut points are part of the published format: a changed gear table or mask would make
  // the next version share nothing with the ones before it.
  auto sabit = yayinci::Parcalayici(kucuk).parcala(rastgele_bayt(200'000, 11));
  // These 13 lengths add up to the 200,000 input bytes; the last, 2375, is below the minimum,
  // which only a final chunk may be.
  EXPECT_EQ(sabit, (std::vector<size_t>{17829, 5822, 22395, 14044, 24524, 11595, 16998, 19688,
                                        18141, 24411, 5704, 16474, 2375}));

  // Rejected: a minimum of 63, a minimum above the average, an average above the maximum, and a
  // maximum one byte over 64 MiB.
  for (ParcaBoyutlari b :
       {ParcaBoyutlari{63, 100, 200}, ParcaBoyutlari{300, 200, 400}, ParcaBoyutlari{100, 500, 400},
        ParcaBoyutlari{1024, 4096, 64 * 1024 * 1024 + 1}}) {
    EXPECT_FALSE(yayinci::boyutlari_denetle(b).tamam()) << b.en_az << " " << b.en_cok;
  }
  // The lowest accepted minimum, 64, with the largest accepted maximum, 64 MiB.
  EXPECT_TRUE(yayinci::boyutlari_denetle({64, 64, 64 * 1024 * 1024}).tamam());
}

}  // namespace
