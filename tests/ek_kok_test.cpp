// The extra certification authority of OSKAN_EK_KOK_SERTIFIKA: the driver fetches the catalog
// from an HTTPS server (nginx on 127.0.0.1, as the demo serves) whose certificate a local
// authority made here signed, only when the variable names that authority; without it, or
// with an unreadable file, the same server is refused.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ortak/oyun_yayini.hpp"
#include "ortak/yardimci.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

// A port on 127.0.0.1 that was free a moment ago.
int bos_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

const std::string kDemo = std::string(OSKAN_KAYNAK_DIZINI) + "/araclar/demo/";

TEST(EkKokSertifika, YalnizVerildigindeGuvenilir) {
  if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
  if (!fs::exists("/usr/sbin/nginx")) GTEST_SKIP() << "nginx yok";
  GeciciEv ev;
  // nginx's workers run as another user: they must be able to read the tree.
  fs::permissions(ev.kok(), fs::perms(0755));
  const fs::path tls = ev.kok() / "tls", agac = ev.kok() / "agac", onek = ev.kok() / "nginx";
  ASSERT_EQ(surec(kDemo + "sertifika.sh", {tls.string()}).cikis, 0);
  katalog_yaz(agac, Json::array({{{"id", "glimmo"}, {"tur", "web"}}}));
  const int port = bos_port();
  auto basla = surec(kDemo + "sunucu.sh",
                     {"baslat", onek.string(), agac.string(), std::to_string(port), tls.string()});
  ASSERT_EQ(basla.cikis, 0) << basla.hata;
  struct Durdur {
    fs::path onek;
    ~Durdur() { surec(kDemo + "sunucu.sh", {"durdur", onek.string()}); }
  } durdur{onek};

  const std::string adres = "https://127.0.0.1:" + std::to_string(port) + "/launcher/v1/";
  struct Satir {
    const char* ad;
    std::optional<std::string> ca;
    bool guvenilir;
    const char* uyari;  // on stderr
  };
  const std::vector<Satir> satirlar = {
      {"without the variable", std::nullopt, false, ""},
      {"with the authority", (tls / "ca.pem").string(), true, ""},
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

}  // namespace
