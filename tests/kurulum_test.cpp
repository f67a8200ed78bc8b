// Install, update and repair jobs end to end through the command table against a real local
// server: the files on disk, the records, the local manifest, the events, cancel and resume.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

#include "kurulum/manifest.hpp"
#include "kurulum/ozet.hpp"
#include "ortak/kurulum_ortami.hpp"
#include "uygulama/klasor_kurali.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::vector<OyunDosyasi> ornek_oyun() {
  return {{"bin/fernquarry", rastgele(100000, 1), true},
          {"veri/harita.dat", rastgele(300000, 2)},
          {"bos.txt", ""},
          {"Türkçe klasör/şarkı söz.txt", "çalışkan ışık\n"}};
}

TEST_F(KurulumTest, IlkKurulum) {
  auto dosyalar = ornek_oyun();
  auto m = yayinla("fernquarry", "1.0", dosyalar, "Fern Quarry");
  auto c = kur_baslat("fernquarry");
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  // Right after kur returns the game shows as being worked on and incomplete.
  auto hemen = kurulumlar();
  EXPECT_EQ(hemen["fernquarry"]["calisiyor"], true);
  EXPECT_EQ(hemen["fernquarry"]["tamam"], false);
  auto son = o.kabuk.son_olay_bekle("fernquarry");
  EXPECT_EQ(json_yaz(son), R"({"oyun":"fernquarry","tur":"bitti","surum":"1.0"})");

  fs::path klasor = kok() / "Fern Quarry";
  agac_dogru(klasor, dosyalar);
  EXPECT_EQ(oku(klasor / ".launcher/manifest.json"), manifest_yaz(m));
  std::vector<std::string> launcher;
  for (auto& e : fs::directory_iterator(klasor / ".launcher"))
    launcher.push_back(e.path().filename());
  EXPECT_EQ(launcher, std::vector<std::string>{"manifest.json"});
  EXPECT_EQ(oku(o.ev.veri() / "kurulumlar.json"), "{\n  \"fernquarry\": {\n    \"klasor\": \"" +
                                                      klasor.string() +
                                                      "\",\n    \"surum\": \"1.0\"\n  }\n}");
  EXPECT_EQ(json_yaz(kurulumlar()), R"({"fernquarry":{"klasor":")" + klasor.string() +
                                        R"(","surum":"1.0","tamam":true,"calisiyor":false,)"
                                        R"("ad":"Fern Quarry","calistir":)" +
                                        json_yaz(Json(m.calistir)) +
                                        R"(,"oynaniyor":null,"son_oynama":null,"toplam_sure":0}})");

  // Progress payloads: keys in their order, stages in their order, the final one last.
  auto olaylar = o.kabuk.olaylar();
  ASSERT_GE(olaylar.size(), 2u);
  std::string anahtarlar;
  for (auto& [k, v] : olaylar.front()["yuk"].items()) anahtarlar += k + ",";
  EXPECT_EQ(anahtarlar,
            "oyun,tur,asama,denetlenen,denetlenecek,yazilan,yazilacak,indirilen,indirilecek,");
  std::vector<std::string> sira = {"", "denetim", "indirme", "uygulama", "bitti"};
  size_t konum = 0;
  for (auto& ol : olaylar) {
    if (ol["yuk"]["tur"] != "ilerleme") continue;
    auto it = std::find(sira.begin(), sira.end(), ol["yuk"]["asama"].get<std::string>());
    ASSERT_NE(it, sira.end());
    EXPECT_GE(static_cast<size_t>(it - sira.begin()), konum) << "stages only move forward";
    konum = static_cast<size_t>(it - sira.begin());
  }
  EXPECT_EQ(olaylar.back()["yuk"]["tur"], "bitti");
}

TEST_F(KurulumTest, DegismeyenOyunIndirmedenBiter) {
  auto dosyalar = ornek_oyun();
  yayinla("fernquarry", "1.0", dosyalar);
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  o.sunucu.kaydi_temizle();
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  EXPECT_EQ(parca_istekleri(), 0u);
  // Nothing to hash either: the old manifest vouches for every file of the same hash.
  for (auto& ol : o.kabuk.olaylar()) {
    EXPECT_EQ(ol["yuk"].value("denetlenecek", uint64_t{0}), 0u);
  }
}

TEST_F(KurulumTest, GuncellemeDegisenTasinanSilinenEklenen) {
  std::string buyuk = rastgele(5 * kParca, 3);
  std::string tasinan = rastgele(2 * kParca, 4);
  std::vector<OyunDosyasi> v1 = {{"oyun", "v1", true},
                                 {"buyuk.dat", buyuk},
                                 {"eski/b.dat", tasinan},
                                 {"eski/alt/c.dat", rastgele(1000, 5)},
                                 {"kayitlar/ayar.ini", "ses=1"}};
  yayinla("fernquarry", "1.0", v1);
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  fs::path klasor = kok() / "fernquarry";
  yaz(klasor / "kayitlar/oyuncu.sav", "ilerleme");  // the game's own file
  yaz(klasor / "oyuncu.log", "günlük");

  std::string buyuk2 = buyuk;
  buyuk2.replace(2 * kParca + 10, 5, "YENİ");  // one chunk changes
  std::vector<OyunDosyasi> v2 = {{"oyun", "v2", true},
                                 {"buyuk.dat", buyuk2},
                                 {"yeni/tasindi.dat", tasinan},
                                 {"eklenen.dat", rastgele(1000, 6)}};
  yayinla("fernquarry", "2.0", v2);
  o.sunucu.kaydi_temizle();
  auto son = kur("fernquarry");
  ASSERT_EQ(son["tur"], "bitti") << son.dump();
  agac_dogru(klasor, v2);
  // Only the changed chunks came over the network: "oyun", the changed chunk of buyuk.dat and
  // the added file; the moved file was copied from its old place.
  EXPECT_EQ(parca_istekleri(), 3u);
  EXPECT_FALSE(fs::exists(klasor / "eski")) << "dropped files and their empty folders go";
  EXPECT_FALSE(fs::exists(klasor / "kayitlar/ayar.ini"));
  EXPECT_EQ(oku(klasor / "kayitlar/oyuncu.sav"), "ilerleme") << "the game's own files stay";
  EXPECT_EQ(oku(klasor / "oyuncu.log"), "günlük");
  EXPECT_EQ(kurulumlar()["fernquarry"]["surum"], "2.0");
}

TEST_F(KurulumTest, OnarimGuncellemeninOkumadigiBozuklugu) {
  std::string veri = rastgele(3 * kParca, 7);
  yayinla("fernquarry", "1.0", {{"oyun", "1"}, {"veri.pak", veri}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  fs::path dosya = kok() / "fernquarry/veri.pak";
  std::string bozuk = veri;
  bozuk[kParca + 5] ^= 0x55;
  yaz(dosya, bozuk);
  yayinla("fernquarry", "2.0", {{"oyun", "2"}, {"veri.pak", veri}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  EXPECT_EQ(oku(dosya), bozuk) << "an update accepts an unchanged file unread";
  o.sunucu.kaydi_temizle();
  ASSERT_EQ(kur("fernquarry", true)["tur"], "bitti");
  EXPECT_EQ(oku(dosya), veri);
  EXPECT_EQ(parca_istekleri(), 1u) << "only the damaged chunk is fetched; the rest is copied";
}

TEST_F(KurulumTest, OnarimHerBozukDosyayiBulur) {
  // The check hashes files side by side, two to a worker, files of any sizes next to each
  // other: damaged files at the start, the middle and the end of the list are all found, and
  // nothing else is fetched.
  const size_t boyutlar[] = {(3 << 20) + 7, 100, kParca, 1 << 20, 5000, (2 << 20) + 1, 64,
                             2 * kParca + 3, 700000};
  std::vector<OyunDosyasi> dosyalar;
  for (int i = 0; i < 9; ++i) {
    dosyalar.push_back({"veri/" + std::to_string(i) + ".pak", rastgele(boyutlar[i], 30 + i)});
  }
  yayinla("fernquarry", "1.0", dosyalar);
  Json kurulum = kur("fernquarry");
  ASSERT_EQ(kurulum["tur"], "bitti");
  EXPECT_FALSE(kurulum.contains("onarilan")) << "only a repair counts what it mended";
  for (int i : {0, 4, 8}) {
    std::string bozuk = dosyalar[i].icerik;
    bozuk[17] ^= 0x01;
    yaz(kok() / "fernquarry" / dosyalar[i].yol, bozuk);
  }
  o.sunucu.kaydi_temizle();
  // The final event and the notice say what the repair did.
  Json onarim = kur("fernquarry", true);
  ASSERT_EQ(onarim["tur"], "bitti");
  EXPECT_EQ(onarim["onarilan"], 3);
  for (const auto& d : dosyalar) EXPECT_EQ(oku(kok() / "fernquarry" / d.yol), d.icerik) << d.yol;
  EXPECT_EQ(parca_istekleri(), 3u);
  EXPECT_EQ(kur("fernquarry", true)["onarilan"], 0);
  auto bildirimler = o.kabuk.bildirimler;
  ASSERT_GE(bildirimler.size(), 2u);
  EXPECT_EQ(bildirimler[bildirimler.size() - 2][2], "3 dosya onarıldı.");
  EXPECT_EQ(bildirimler.back()[2], "Tüm dosyalar sağlam.");
}

TEST_F(KurulumTest, KlasorunYerindeDosyaOlmali) {
  yayinla("fernquarry", "1.0", {{"oyun", "x"}, {"veri/a.dat", "a"}});
  fs::create_directories(kok() / "fernquarry/veri/a.dat/icinde");
  auto son = kur("fernquarry");
  EXPECT_EQ(json_yaz(son), R"x({"oyun":"fernquarry","tur":"hata","mesaj":"Dosya yerine konamadı )x"
                           R"x((oyun açık olabilir): Is a directory (os error 21)"})x");
  EXPECT_EQ(kurulumlar()["fernquarry"]["tamam"], false);
}

TEST_F(KurulumTest, BozukKesikEksikParcalar) {
  std::string veri = rastgele(3 * kParca, 8);
  auto m = yayinla("fernquarry", "1.0", {{"veri.pak", veri}});
  const Parca& p = m.dosyalar[0].parcalar[1];
  std::string yol = "/fernquarry/parca/" + p.h.substr(0, 2) + "/" + p.h + ".zst";
  std::string dogru = oku(parca_yolu(agac(), "fernquarry", p.h));
  std::string iki_kare =
      sikistir(veri.substr(kParca, 100)) + sikistir(veri.substr(kParca + 100, kParca - 100));
  struct Durum {
    std::vector<std::string> govdeler;  // answers in turn; the correct object after them
    const char* neden;
  };
  const Durum tablo[] = {
      {{"bozuk"}, "not zstd"},
      {{dogru.substr(0, dogru.size() / 2)}, "cut inside a frame"},
      {{sikistir(veri.substr(kParca, kParca) + "x")}, "one byte too many"},
      {{sikistir(rastgele(kParca, 9))}, "right size, other hash"},
      {{iki_kare}, "two frames that make the chunk"},
  };
  for (const auto& d : tablo) {
    fs::remove_all(kok() / "fernquarry");
    fs::remove(o.ev.veri() / "kurulumlar.json");
    o.kabuk.olaylar();
    auto sayac = std::make_shared<std::atomic<size_t>>(0);
    auto govdeler = d.govdeler;
    o.sunucu.isleyici([=](const std::string& istek) -> std::optional<TestYaniti> {
      if (istek != yol) return std::nullopt;
      size_t i = (*sayac)++;
      return TestYaniti{200, i < govdeler.size() ? govdeler[i] : dogru};
    });
    auto son = kur("fernquarry");
    ASSERT_EQ(son["tur"], "bitti") << d.neden << ": " << son.dump();
    EXPECT_EQ(oku(kok() / "fernquarry/veri.pak"), veri) << d.neden;
  }
  // Every received body counts as downloaded, also the corrupt ones.
  o.sunucu.isleyici([=](const std::string& istek) -> std::optional<TestYaniti> {
    if (istek != yol) return std::nullopt;
    return TestYaniti{200, "bozuk"};
  });
  fs::remove_all(kok() / "fernquarry");
  fs::remove(o.ev.veri() / "kurulumlar.json");
  auto son = kur("fernquarry");
  EXPECT_EQ(son["mesaj"], "İndirme başarısız oldu. İndirilen parça bozuk çıktı.");
  o.sunucu.isleyici([=](const std::string& istek) -> std::optional<TestYaniti> {
    if (istek != yol) return std::nullopt;
    return TestYaniti{404, ""};
  });
  o.sunucu.kaydi_temizle();
  son = kur("fernquarry");
  EXPECT_EQ(son["mesaj"], "İndirme başarısız oldu. Sunucuda istenen dosya bulunamadı.");
  EXPECT_EQ(o.sunucu.istek_sayisi(yol), 5u);
  // The chunk before the missing one was written and stays staged for the next job.
  EXPECT_EQ(fs::file_size(kok() / "fernquarry/.launcher/yeni/veri.pak"), kParca);
}

TEST_F(KurulumTest, DosyaOzetiTutmayanDosyaYerineKonmaz) {
  // A re-signed manifest whose whole-file SHA-256 is wrong while every chunk is right: the
  // file is refused whether its chunks came in this job or were already staged whole, never
  // reaches its final path, and its staged copy is gone. Also for a file of one chunk, whose
  // digest is taken from its checked chunk.
  for (auto [veri, hazir] :
       {std::pair{rastgele(3 * kParca, 14), false}, std::pair{rastgele(3 * kParca, 14), true},
        std::pair{rastgele(kParca / 2, 14), false}}) {
    SCOPED_TRACE(std::to_string(veri.size()) + " bytes, " +
                 (hazir ? "staged whole by an earlier job" : "fetched in the job"));
    fs::remove_all(kok() / "fernquarry");
    auto m = yayinla("fernquarry", "1.0", {{"oyun", "x"}, {"veri.pak", veri}});
    m.dosyalar[1].sha256 = sha256(veri + "x");
    imzali_yaz(agac() / manifest_yolu("fernquarry", "1.0"), manifest_yaz(m));
    if (hazir) yaz(kok() / "fernquarry/.launcher/yeni/veri.pak", veri);
    auto son = kur("fernquarry");
    EXPECT_EQ(
        json_yaz(son),
        R"({"oyun":"fernquarry","tur":"hata","mesaj":"Bir dosya doğrulanamadı; tekrar dene."})");
    EXPECT_FALSE(fs::exists(kok() / "fernquarry/veri.pak"));
    EXPECT_FALSE(fs::exists(kok() / "fernquarry/.launcher/yeni/veri.pak"));
    EXPECT_EQ(kurulumlar()["fernquarry"]["tamam"], false);
  }
}

TEST_F(KurulumTest, IlkHataEnOndekiDosyaninVeHerDosyaSonunaKadarDenetlenir) {
  // Files are written side by side, so a later file's chunk can fail while an earlier file is
  // still being checked: the failure reported is the earliest file's, and the stage returns
  // only once every file it started is done with (the refused file's staged copy is gone, the
  // written chunks of the other are kept for the next job).
  std::string a = rastgele(3 * kParca, 21), b = rastgele(3 * kParca, 22);
  struct Durum {
    size_t ozeti_yanlis;  // the file whose whole-file SHA-256 the manifest gets wrong
    size_t eksik;         // the file whose second chunk the server does not have
    const char* mesaj;
    // Staged bytes left of each; -1: none, or an empty file made ahead of a writer that did
    // not start or whose file was refused.
    uint64_t a_hazir, b_hazir;
    // a.pak's check can fail before b.pak's first chunk is handed over, which then stops the
    // stage with b.pak not started: it has either its first chunk or nothing.
    bool b_baslamayabilir;
  };
  const uint64_t yok = UINT64_MAX;
  const Durum tablo[] = {
      {0, 1, "Bir dosya doğrulanamadı; tekrar dene.", yok, kParca, true},
      {1, 0, "İndirme başarısız oldu. Sunucuda istenen dosya bulunamadı.", kParca, yok, false},
  };
  for (const auto& d : tablo) {
    SCOPED_TRACE(d.mesaj);
    fs::remove_all(kok() / "fernquarry");
    auto m = yayinla("fernquarry", "1.0", {{"a.pak", a}, {"b.pak", b}});
    ASSERT_EQ(m.dosyalar[0].yol, "a.pak");
    m.dosyalar[d.ozeti_yanlis].sha256 = sha256("x");
    imzali_yaz(agac() / manifest_yolu("fernquarry", "1.0"), manifest_yaz(m));
    const Parca& p = m.dosyalar[d.eksik].parcalar[1];
    std::string yol = "/fernquarry/parca/" + p.h.substr(0, 2) + "/" + p.h + ".zst";
    o.sunucu.isleyici([=](const std::string& istek) -> std::optional<TestYaniti> {
      if (istek != yol) return std::nullopt;
      return TestYaniti{404, ""};
    });
    auto son = kur("fernquarry");
    EXPECT_EQ(son["mesaj"], d.mesaj) << son.dump();
    const fs::path hazirlik = kok() / "fernquarry/.launcher/yeni";
    auto kalan = [&](const char* ad) {
      if (!fs::exists(hazirlik / ad) || fs::file_size(hazirlik / ad) == 0) return yok;
      return fs::file_size(hazirlik / ad);
    };
    EXPECT_EQ(kalan("a.pak"), d.a_hazir);
    if (!d.b_baslamayabilir || kalan("b.pak") != yok) {
      EXPECT_EQ(kalan("b.pak"), d.b_hazir);
    }
    EXPECT_FALSE(fs::exists(kok() / "fernquarry/a.pak"));
    EXPECT_EQ(kurulumlar()["fernquarry"]["tamam"], false);
  }
}

TEST_F(KurulumTest, DevamTaramasiBozukParcadanSonrasiniAlir) {
  // A staged chunk is kept only when its bytes hash right, however long the file is: the
  // scan keeps the chunks before a flipped byte and only the rest is fetched.
  std::string veri = rastgele(5 * kParca, 15);
  yayinla("fernquarry", "1.0", {{"veri.pak", veri}});
  struct Durum {
    uint64_t uzunluk;  // of the staged copy
    uint64_t bozuk;    // offset of the flipped byte
    size_t istek;      // chunks fetched
  };
  const Durum tablo[] = {
      {5 * kParca, 2 * kParca + 7, 3},               // whole, third chunk damaged
      {3 * kParca + kParca / 2, 2 * kParca - 1, 4},  // cut in the fourth, second damaged
      {5 * kParca, 0, 5},                            // whole, first chunk damaged
  };
  for (const auto& d : tablo) {
    SCOPED_TRACE(std::to_string(d.uzunluk) + " bytes staged, byte " + std::to_string(d.bozuk) +
                 " flipped");
    fs::remove_all(kok() / "fernquarry");
    std::string bozuk = veri.substr(0, d.uzunluk);
    bozuk[d.bozuk] ^= 0x01;
    yaz(kok() / "fernquarry/.launcher/yeni/veri.pak", bozuk);
    o.sunucu.kaydi_temizle();
    auto son = kur("fernquarry");
    ASSERT_EQ(son["tur"], "bitti") << son.dump();
    EXPECT_EQ(oku(kok() / "fernquarry/veri.pak"), veri);
    EXPECT_EQ(parca_istekleri(), d.istek);
  }
}

TEST_F(KurulumTest, YerineKonamayanDosyaEskileriSildirmez) {
  // Dropped files go only once every new file is in place: a player's folder where a new file
  // goes stops the job at that rename, and the file the new version drops is still there.
  std::string eski = rastgele(1000, 16);
  auto v1 = yayinla("fernquarry", "1.0", {{"oyun", "1"}, {"eski/kalan.dat", eski}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  fs::path klasor = kok() / "fernquarry";
  yaz(klasor / "yeni.dat/oyuncu.sav", "kayıt");
  yayinla("fernquarry", "2.0", {{"oyun", "2"}, {"yeni.dat", "yeni"}});
  auto son = kur("fernquarry");
  EXPECT_EQ(son["mesaj"],
            "Dosya yerine konamadı (oyun açık olabilir): Is a directory (os error 21)");
  EXPECT_EQ(oku(klasor / "eski/kalan.dat"), eski);
  EXPECT_EQ(oku(klasor / "yeni.dat/oyuncu.sav"), "kayıt");
  EXPECT_EQ(oku(klasor / ".launcher/manifest.json"), manifest_yaz(v1));
  EXPECT_EQ(kurulumlar()["fernquarry"]["surum"], "1.0");
}

TEST_F(KurulumTest, IndirilecekIlkOlaydanDogru) {
  // An update where a file changed without changing its size, and where "oyun" already holds
  // its new bytes (as an interrupted job leaves it) while a new file has its old ones: the
  // download total of the first "indirme" payload is already the sum of the chunk objects the
  // job fetches. The new file "ek.pak" comes first, so its fetches (held below) fill the
  // pipeline before any other chunk is looked for on disk.
  std::string buyuk = rastgele(6 * kParca, 17);
  std::string oyun1 = rastgele(3000, 18), oyun2 = rastgele(3000, 20);
  yayinla("fernquarry", "1.0",
          {{"veri.pak", buyuk}, {"ses.pak", rastgele(kParca, 19)}, {"oyun", oyun1, true}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  std::string buyuk2 = buyuk;
  buyuk2.replace(1 * kParca + 3, 4, "YENI");
  buyuk2.replace(4 * kParca + 9, 4, "ESKI");
  yayinla("fernquarry", "2.0",
          {{"ek.pak", rastgele(7 * kParca, 21)},
           {"veri.pak", buyuk2},
           {"ses.pak", rastgele(kParca, 19)},
           {"oyun", oyun2, true},
           {"oyun.eski", oyun1}});
  yaz(kok() / "fernquarry/oyun", oyun2);
  // The first chunk request is held until a payload of the stage has been seen.
  auto goruldu = std::make_shared<std::promise<void>>();
  auto bekle = std::make_shared<std::shared_future<void>>(goruldu->get_future().share());
  o.sunucu.isleyici([bekle](const std::string& istek) -> std::optional<TestYaniti> {
    if (istek.find("/parca/") != std::string::npos) bekle->wait_for(30s);
    return std::nullopt;
  });
  o.kabuk.olaylar();
  o.sunucu.kaydi_temizle();
  ASSERT_EQ(kur_baslat("fernquarry").tur, Cevap::Tur::deger);
  std::optional<uint64_t> ilk;
  Json son;
  for (;;) {
    auto ol = o.kabuk.olay_bekle(30s);
    ASSERT_TRUE(ol);
    const Json& yuk = (*ol)["yuk"];
    if (yuk["tur"] != "ilerleme") {
      son = yuk;
      break;
    }
    if (!ilk && yuk["asama"] == "indirme") {
      ilk = yuk["indirilecek"].get<uint64_t>();
      goruldu->set_value();
    }
  }
  ASSERT_EQ(son["tur"], "bitti") << son.dump();
  ASSERT_TRUE(ilk) << "no payload of the download stage";
  uint64_t alinan = 0;
  size_t istek = 0;
  for (const auto& i : o.sunucu.istekler()) {
    if (i.yol.find("/parca/") == std::string::npos) continue;
    alinan += fs::file_size(agac() / i.yol.substr(1));
    ++istek;
  }
  EXPECT_EQ(istek, 10u) << "ek.pak, two chunks of veri.pak and oyun.eski";
  EXPECT_EQ(*ilk, alinan);
}

TEST_F(KurulumTest, IptalVeKaldigiYerdenDevam) {
  std::string veri = rastgele(40 * kParca, 10);
  auto m = yayinla("fernquarry", "1.0", {{"veri.pak", veri}});
  // The first eight chunks of the file come at once, the rest only once the job has been told
  // to stop, however slow the build (sanitizers, a loaded machine): the job is stopped with
  // eight chunks written and six downloads in flight. Chunks are told apart by name, not by
  // the order their requests arrive in, which six connections do not keep.
  std::set<std::string> ilk_sekiz;
  for (size_t i = 0; i < 8; ++i) ilk_sekiz.insert(m.dosyalar[0].parcalar[i].h);
  auto tut = std::make_shared<std::atomic<bool>>(true);
  o.sunucu.isleyici([this, ilk_sekiz, tut](const std::string& istek) -> std::optional<TestYaniti> {
    if (istek.find("/parca/") == std::string::npos) return std::nullopt;
    TestYaniti y(200, oku(agac() / istek.substr(1)));
    const std::string ad = fs::path(istek).stem().string();  // "<hash>.zst" without ".zst"
    if (!ilk_sekiz.contains(ad)) y.tut = tut;
    return y;
  });
  ASSERT_EQ(kur_baslat("fernquarry").tur, Cevap::Tur::deger);
  const auto son_an = std::chrono::steady_clock::now() + 60s;
  for (;;) {
    auto ol = o.kabuk.olay_bekle(5s);
    ASSERT_TRUE(ol);
    if ((*ol)["yuk"].value("yazilan", uint64_t{0}) >= 8 * kParca) break;
    ASSERT_LT(std::chrono::steady_clock::now(), son_an) << "eight chunks never written: " << *ol;
  }
  ASSERT_EQ(o.cagir("iptal", {{"oyun", "fernquarry"}}).tur, Cevap::Tur::deger);
  *tut = false;
  auto son = o.kabuk.son_olay_bekle("fernquarry");
  EXPECT_EQ(json_yaz(son), R"({"oyun":"fernquarry","tur":"iptal"})");
  EXPECT_FALSE(fs::exists(kok() / "fernquarry/veri.pak"));
  EXPECT_FALSE(fs::exists(kok() / "fernquarry/.launcher/manifest.json"));
  auto kayit = kurulumlar()["fernquarry"];
  EXPECT_EQ(kayit["calisiyor"], false);
  EXPECT_EQ(kayit["tamam"], false);
  // The downloads in flight finished and were written; nothing after them was asked for.
  uint64_t yazilmis = fs::file_size(kok() / "fernquarry/.launcher/yeni/veri.pak");
  EXPECT_EQ(yazilmis, 14 * kParca);
  EXPECT_EQ(parca_istekleri(), 14u);

  // The next job keeps the written prefix and fetches only the rest.
  o.sunucu.isleyici(nullptr);
  o.sunucu.kaydi_temizle();
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  EXPECT_EQ(oku(kok() / "fernquarry/veri.pak"), veri);
  EXPECT_EQ(parca_istekleri(), 40u - 14u);
}

TEST_F(KurulumTest, DenetimSirasindaIptal) {
  std::string veri = rastgele(64 << 20, 11);
  yayinla("fernquarry", "1.0", {{"veri.pak", veri}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  ASSERT_EQ(kur_baslat("fernquarry", true).tur, Cevap::Tur::deger);
  for (;;) {
    auto ol = o.kabuk.olay_bekle(10s);
    ASSERT_TRUE(ol);
    if ((*ol)["yuk"].value("asama", "") == "denetim") break;
    ASSERT_NE((*ol)["yuk"]["tur"], "bitti") << "the check of 64 MiB ended before it was stopped";
  }
  o.cagir("iptal", {{"oyun", "fernquarry"}});
  auto son = o.kabuk.son_olay_bekle("fernquarry");
  EXPECT_EQ(json_yaz(son), R"({"oyun":"fernquarry","tur":"iptal"})");
  EXPECT_EQ(kurulumlar()["fernquarry"]["tamam"], true) << "the record is as before the job";
}

TEST_F(KurulumTest, KurHatalari) {
  yayinla("fernquarry", "1.0", {{"oyun", "x"}});
  Json web = {{"id", "glimmo"}, {"tur", "web"}, {"adres", "https://glimmo.example/"}};
  Json yok = {
      {"id", "yakinda"}, {"tur", "kurulu"}, {"platformlar", {{"windows", {{"surum", "1"}}}}}};
  Json sayi = {{"id", "sayi"}, {"tur", "kurulu"}, {"platformlar", {{"macos", {{"surum", 2}}}}}};
  Json platformsuz = {{"id", "platformsuz"}, {"tur", "kurulu"}};
  Json manifestsiz = kurulu_oyun("manifestsiz", "9.9");
  Json baska = kurulu_oyun("baska", "1.0");
  surum_yayinla(agac(), "baska", "1.0", {{"a", "a"}});
  fs::copy_file(agac() / "fernquarry/macos/1.0.json", agac() / "baska/macos/1.0.json",
                fs::copy_options::overwrite_existing);
  fs::copy_file(agac() / "fernquarry/macos/1.0.json.sig", agac() / "baska/macos/1.0.json.sig",
                fs::copy_options::overwrite_existing);
  katalog_yaz(agac(), {katalog["fernquarry"], web, yok, sayi, platformsuz, manifestsiz, baska});
  const std::pair<std::string, std::string> tablo[] = {
      {"glimmo", "Bu oyun kurulum gerektirmiyor."},
      {"yakinda", "Bu oyun bu işletim sistemi için henüz yayınlanmadı."},
      {"sayi", "Bu oyun bu işletim sistemi için henüz yayınlanmadı."},
      {"platformsuz", "Bu oyun bu işletim sistemi için henüz yayınlanmadı."},
      {"yok", "Oyun katalogda bulunamadı."},
      {"manifestsiz", "Sunucuda istenen dosya bulunamadı."},
      {"baska", "Sunucudaki sürüm bilgisi tutarsız."},
  };
  for (const auto& [oyun, mesaj] : tablo) {
    auto c = kur_baslat(oyun);
    EXPECT_EQ(c.tur, Cevap::Tur::hata) << oyun;
    EXPECT_EQ(c.metin, mesaj) << oyun;
  }
  EXPECT_TRUE(o.durum.isler().empty()) << "a failed kur leaves no registry entry";
  EXPECT_EQ(json_yaz(kurulumlar()), "{}") << "nor a record";

  // One job per game; another game may start meanwhile.
  auto bayrak = o.durum.is_ekle("fernquarry");
  EXPECT_EQ(kur_baslat("fernquarry").metin, "Bu oyun için zaten bir işlem sürüyor.");
  o.durum.is_sil("fernquarry");

  // Without the server no job starts, whatever the cache holds.
  ASSERT_EQ(o.cagir("katalog_al").tur, Cevap::Tur::deger);
  o.sunucu.isleyici([](const std::string&) { return TestYaniti{503, ""}; });
  EXPECT_EQ(o.cagir("katalog_al").deger["cevrimdisi"], true);
  EXPECT_EQ(kur_baslat("fernquarry").metin, "Sunucu hatası (503 Service Unavailable).");
}

TEST_F(KurulumTest, KlasorAdiVeKokDegisimi) {
  Json adlar = Json::array();
  const std::pair<std::string, std::string> tablo[] = {
      {"Fern Quarry-2", "Fern Quarry-2"},
      {"Işıklı Çağ 3", "Işıklı Çağ 3"},
      {"Oyun: Bölüm 1", "o2"},
      {"v1.2", "o3"},
      {std::string(60, 'a'), "o4"},
      {std::string(59, 'a'), std::string(59, 'a')},
      {"", "o6"},
      {"a/b", "o7"},
  };
  for (size_t i = 0; i < std::size(tablo); ++i) {
    Json g = {{"ad", tablo[i].first}};
    EXPECT_EQ(varsayilan_klasor_adi(g, "o" + std::to_string(i)), tablo[i].second) << tablo[i].first;
  }
  EXPECT_EQ(varsayilan_klasor_adi(Json{{"ad", 5}}, "id"), "id");

  // A game installed before the root changed is updated where it is.
  yayinla("fernquarry", "1.0", {{"oyun", "1"}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  fs::create_directories(o.ev.kok() / "yeni-kok");
  ASSERT_EQ(o.cagir("kurulum_koku_ayarla", {{"yol", (o.ev.kok() / "yeni-kok").string()}}).tur,
            Cevap::Tur::deger);
  yayinla("fernquarry", "2.0", {{"oyun", "2"}});
  yayinla("glimmer", "1.0", {{"oyun", "g"}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  ASSERT_EQ(kur("glimmer")["tur"], "bitti");
  EXPECT_EQ(oku(kok() / "fernquarry/oyun"), "2");
  EXPECT_EQ(oku(o.ev.kok() / "yeni-kok/glimmer/oyun"), "g");
}

TEST_F(KurulumTest, IkiOyunAyniAnda) {
  yayinla("bir", "1.0", {{"a", rastgele(20 * kParca, 12)}});
  yayinla("iki", "1.0", {{"b", rastgele(20 * kParca, 13)}});
  ASSERT_EQ(kur_baslat("bir").tur, Cevap::Tur::deger);
  ASSERT_EQ(kur_baslat("iki").tur, Cevap::Tur::deger);
  std::set<std::string> biten;
  while (biten.size() < 2) {
    auto ol = o.kabuk.olay_bekle(30s);
    ASSERT_TRUE(ol);
    if ((*ol)["yuk"]["tur"] == "bitti") biten.insert((*ol)["yuk"]["oyun"]);
    ASSERT_NE((*ol)["yuk"]["tur"], "hata") << ol->dump();
  }
  auto k = kurulumlar();
  EXPECT_EQ(k["bir"]["surum"], "1.0");
  EXPECT_EQ(k["iki"]["surum"], "1.0");
  EXPECT_EQ(k["bir"]["tamam"], true);
  EXPECT_EQ(k["iki"]["tamam"], true);
}

}  // namespace
