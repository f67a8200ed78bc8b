// Fetching over HTTPS from nginx on 127.0.0.1, as the demo serves, with a certificate a local
// authority made here signed: the driver trusts that authority only when
// OSKAN_EK_KOK_SERTIFIKA names it (without it, or with an unreadable file, the same server is
// refused), and an install over it multiplexes every request on one HTTP/2 connection.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "ortak/oyun_yayini.hpp"
#include "ortak/yardimci.hpp"
#include "ortak/yerel_port.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

const std::string kDemo = std::string(OSKAN_KAYNAK_DIZINI) + "/araclar/demo/";

// nginx serving a tree of its own over HTTPS (HTTP/2 for clients that ask for it), with the
// authority and the server certificate made for the test.
class HttpsSunucusu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    if (!fs::exists("/usr/sbin/nginx")) GTEST_SKIP() << "nginx yok";
    // nginx's workers run as another user: they must be able to read the tree.
    fs::permissions(ev.kok(), fs::perms(0755));
    ASSERT_EQ(surec(kDemo + "sertifika.sh", {tls.string()}).cikis, 0);
    fs::create_directories(agac);
    const int port = bos_port();
    auto basla = surec(kDemo + "sunucu.sh", {"baslat", onek.string(), agac.string(),
                                             std::to_string(port), tls.string()});
    ASSERT_EQ(basla.cikis, 0) << basla.hata;
    calisiyor = true;
    adres = "https://127.0.0.1:" + std::to_string(port) + "/launcher/v1/";
  }
  void TearDown() override {
    if (calisiyor) surec(kDemo + "sunucu.sh", {"durdur", onek.string()});
  }

  GeciciEv ev;
  const fs::path tls = ev.kok() / "tls", agac = ev.kok() / "agac", onek = ev.kok() / "nginx";
  std::string adres;
  bool calisiyor = false;
};

TEST_F(HttpsSunucusu, EkKokYalnizVerildigindeGuvenilir) {
  katalog_yaz(agac, Json::array({{{"id", "glimmo"}, {"tur", "web"}}}));
  // The authority as a trusted certificate (its trust settings after it), in a file whose other
  // certificate is an unrelated one: OpenSSL's own PEM reader trusts both forms alike.
  const fs::path guvenilir = tls / "guvenilir.pem", baska = tls / "baska.pem";
  ASSERT_EQ(surec("/usr/bin/openssl", {"x509", "-in", (tls / "ca.pem").string(), "-trustout",
                                       "-addtrust", "serverAuth", "-out", guvenilir.string()})
                .cikis,
            0);
  ASSERT_EQ(surec("/usr/bin/openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                   "-subj", "/CN=Baska", "-days", "1", "-keyout", (tls / "baska.key").string(),
                   "-out", baska.string()})
                .cikis,
            0);
  {
    std::ifstream b(baska);
    std::ofstream(guvenilir, std::ios::app) << b.rdbuf();
  }
  struct Satir {
    const char* ad;
    std::optional<std::string> ca;
    bool guvenilir;
    const char* uyari;  // on stderr
  };
  const std::vector<Satir> satirlar = {
      {"without the variable", std::nullopt, false, ""},
      {"with the authority", (tls / "ca.pem").string(), true, ""},
      {"with the authority as a trusted certificate", guvenilir.string(), true, ""},
      {"with an unrelated certificate only", baska.string(), false, ""},
      {"with a missing file", (tls / "yok.pem").string(), false,
       "Ek kök sertifika dosyası okunamadı (OSKAN_EK_KOK_SERTIFIKA): "},
      {"with a file that holds no certificate", (tls / "sunucu.key").string(), false,
       "Ek kök sertifika dosyasında PEM sertifikası yok (OSKAN_EK_KOK_SERTIFIKA): "},
  };
  for (const auto& s : satirlar) {
    SCOPED_TRACE(s.ad);
    // A fresh cache each time: a refused server must not be covered by a cached catalog.
    fs::remove_all(ev.onbellek());
    std::map<std::string, std::string> ortam = {{"FQ_LAUNCHER_SUNUCU", adres},
                                                {"OSKAN_EK_KOK_SERTIFIKA", s.ca.value_or("")}};
    auto r = surucu({"katalog_al"}, ortam);
    if (s.guvenilir) {
      EXPECT_EQ(r.cikis, 0) << r.hata;
      EXPECT_NE(r.cikti.find("\"cevrimdisi\":false"), std::string::npos) << r.cikti;
      EXPECT_NE(r.cikti.find("\"glimmo\""), std::string::npos) << r.cikti;
    } else {
      EXPECT_EQ(r.cikis, 1) << r.cikti;
      EXPECT_NE(r.hata.find("Sunucuya bağlanılamadı."), std::string::npos) << r.hata;
    }
    EXPECT_EQ(r.hata.rfind(s.uyari, 0), 0u) << r.hata;
  }
}

// A whole install over HTTPS: the driver asks for HTTP/2, so nginx sees every request of the
// job (catalog, manifest, signatures, every chunk) in HTTP/2 on one connection, and the files
// arrive byte for byte.
TEST_F(HttpsSunucusu, KurulumTekHttp2Baglantisinda) {
  constexpr uint64_t kParca = 64 * 1024;
  const std::string veri = rastgele(40 * kParca + 123, 7);
  surum_yayinla(agac, "fernquarry", "1.0",
                {{"oyun", "#!/bin/sh\n", true}, {"veri.pak", veri}, {"bos.txt", ""}}, kParca);
  katalog_yaz(agac, Json::array({kurulu_oyun("fernquarry", "1.0")}));

  auto r = surucu(
      {"kur", R"({"oyun":"fernquarry","onar":false})"},
      {{"FQ_LAUNCHER_SUNUCU", adres}, {"OSKAN_EK_KOK_SERTIFIKA", (tls / "ca.pem").string()}});
  ASSERT_EQ(r.cikis, 0) << r.cikti << r.hata;
  EXPECT_EQ(oku(ev.veri() / "Oyunlar/fernquarry/veri.pak"), veri);
  EXPECT_EQ(oku(ev.veri() / "Oyunlar/fernquarry/oyun"), "#!/bin/sh\n");

  // The access log: the request line, its protocol, and the connection's serial at the end.
  std::ifstream gunluk(onek / "gunluk/erisim.log");
  std::set<std::string> surumler, baglantilar;
  int parca_istegi = 0;
  for (std::string satir; std::getline(gunluk, satir);) {
    std::istringstream alanlar(satir);
    std::vector<std::string> a{std::istream_iterator<std::string>(alanlar), {}};
    ASSERT_GE(a.size(), 9u) << satir;
    surumler.insert(a[7]);
    baglantilar.insert(a.back());
    if (a[6].find("/parca/") != std::string::npos) ++parca_istegi;
  }
  EXPECT_EQ(parca_istegi, 42);
  EXPECT_EQ(surumler, std::set<std::string>{"HTTP/2.0\""});
  EXPECT_EQ(baglantilar.size(), 1u);
}

}  // namespace
