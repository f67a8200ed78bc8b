// Game windows under Xvfb, with the shell's test page driving them (OSKAN_DENEME_SENARYO):
// closing the main window takes them along and ends the process, and a game page that cannot
// load is replaced by the launcher's own Turkish page whose "Tekrar dene" loads it again.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ortak/yerel_port.hpp"
#include "pencere_ortami.hpp"
#include "surec.hpp"
#include "temel/json.hpp"
#include "x_araclari.hpp"

namespace oskan::test {
namespace {

using namespace std::chrono_literals;

// The shell with its test page doing only the given part.
std::map<std::string, std::string> senaryo_ortami(const PencereOrtami& o, const Json& senaryo) {
  auto ortam = o.ortam();
  ortam["OSKAN_DENEME_SENARYO"] = json_yaz(senaryo);
  return ortam;
}

Json rapor_bekle(Surec& s) {
  auto satir = s.satir_bekle("rapor: ", 30s);
  if (!satir) return nullptr;
  auto belge = json_oku(satir->substr(7));
  return belge ? belge->deger : Json(nullptr);
}

TEST(Kapanis, AnaPencereKapanincaOyunPencereleriyleSurecBiter) {
  PencereOrtami o;
  auto ortam = senaryo_ortami(o, {{"tur", "kapanis"}});
  {
    Surec ilk({OSKAN_DENEME_KABUGU}, ortam);
    Json rapor = rapor_bekle(ilk);
    ASSERT_EQ(rapor["oyunPenceresi"]["deger"]["acildi"], true) << ilk.hata_ciktisi();
    ASSERT_TRUE(pencere_konumu("Kapanış oyunu").has_value());

    // The game window opened over the main one. The close button is the first of the main
    // window's buttons over the page's top left corner.
    xdotool("search --name '^Oskan Client$' windowraise sleep 0.3");
    auto ana = pencere_konumu("Oskan Client");
    ASSERT_TRUE(ana.has_value());
    tikla({ana->x + 30, ana->y + 27});
    auto cikis = ilk.bitmesini_bekle(20s);
    ASSERT_TRUE(cikis.has_value()) << "ana pencere kapandı ama süreç sürüyor";
    EXPECT_EQ(*cikis, 0) << ilk.hata_ciktisi();
    EXPECT_FALSE(pencere_konumu("Kapanış oyunu").has_value());
  }
  // The single-instance claim went with the process: the next start is a launcher of its own
  // and shows its window.
  Surec sonraki({OSKAN_DENEME_KABUGU}, ortam);
  EXPECT_TRUE(sonraki.satir_bekle("sayfa hazır", 30s).has_value()) << sonraki.hata_ciktisi();
  EXPECT_TRUE(sonraki.calisiyor());
}

// A port on 127.0.0.1 that refuses connections: bound, never listening.
class KapaliPort {
 public:
  KapaliPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)), port_(yerel_porta_bagla(fd_)) {}
  ~KapaliPort() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_;
  int port_;
};

// An https server on 127.0.0.1 whose certificate nobody trusts (self-signed, made here), or,
// given a folder made by the demo's sertifika.sh, the certificate its local authority signed.
// Every connection has a thread of its own, so a connection WebKit opens and leaves idle never
// holds up the next one, and none waits for a silent client longer than two seconds.
class GuvenilmezSunucu {
 public:
  explicit GuvenilmezSunucu(std::optional<std::filesystem::path> tls = std::nullopt) {
    auto anahtar = klasor_ / "anahtar.pem", sertifika = klasor_ / "sertifika.pem";
    if (tls) {
      anahtar = *tls / "sunucu.key";
      sertifika = *tls / "sunucu.pem";
    } else {
      Surec uret({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                  "ec_paramgen_curve:P-256", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                  "-keyout", anahtar.string(), "-out", sertifika.string()},
                 {});
      if (uret.bitmesini_bekle(30s) != 0) return;
    }
    baglam_ = SSL_CTX_new(TLS_server_method());
    if (!baglam_ ||
        SSL_CTX_use_certificate_file(baglam_, sertifika.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(baglam_, anahtar.c_str(), SSL_FILETYPE_PEM) != 1) {
      return;
    }
    dinleyen_ = socket(AF_INET, SOCK_STREAM, 0);
    const int port = yerel_porta_bagla(dinleyen_);
    if (port == 0 || listen(dinleyen_, 16) != 0) return;
    port_ = port;
    // Only this thread adds to `baglantilar_`; the destructor reads it after joining it.
    kabul_ = std::thread([this] {
      for (int fd; (fd = accept(dinleyen_, nullptr, nullptr)) >= 0;) {
        baglantilar_.emplace_back([this, fd] { karsila(fd); });
      }
    });
  }
  ~GuvenilmezSunucu() {
    if (dinleyen_ >= 0) shutdown(dinleyen_, SHUT_RDWR);
    if (kabul_.joinable()) kabul_.join();
    for (auto& t : baglantilar_) t.join();
    if (dinleyen_ >= 0) close(dinleyen_);
    SSL_CTX_free(baglam_);
  }
  int port() const { return port_; }
  // Requests answered: each one came over a connection whose certificate the client trusted.
  int yanitlanan() const { return yanitlanan_; }

 private:
  void karsila(int fd) {
    timeval sure{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure);
    SSL* ssl = SSL_new(baglam_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      char istek[4096];
      if (SSL_read(ssl, istek, sizeof istek) > 0) {
        static constexpr char kYanit[] =
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n"
            "Connection: close\r\n\r\nok";
        SSL_write(ssl, kYanit, sizeof kYanit - 1);
        ++yanitlanan_;
      }
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    close(fd);
  }

  GeciciKlasor klasor_;
  SSL_CTX* baglam_ = nullptr;
  int dinleyen_ = -1;
  int port_ = 0;
  std::thread kabul_;
  std::vector<std::thread> baglantilar_;
  std::atomic<int> yanitlanan_{0};
};

TEST(OyunHataSayfasi, TurkceNedenGosterirVeTekrarDeneyinceYenidenYukler) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/openssl")) << "openssl gerekli";
  PencereOrtami o;
  KapaliPort kapali;
  GuvenilmezSunucu guvenilmez;
  ASSERT_NE(guvenilmez.port(), 0);
  struct Durum {
    std::string adres, neden;
  };
  const std::vector<Durum> durumlar = {
      {"https://127.0.0.1:" + std::to_string(kapali.port()) + "/oyun",
       "Oyunun sunucusuna bağlanılamadı. İnternet bağlantını denetleyip tekrar dene."},
      {"https://127.0.0.1:" + std::to_string(guvenilmez.port()) + "/oyun",
       "Oyunun sitesinin güvenlik sertifikası doğrulanamadı. Bağlantı güvenli olmadığı için "
       "sayfa açılmadı."},
  };
  Json adresler = Json::array();
  for (const auto& d : durumlar) adresler.push_back(d.adres);
  Surec s({OSKAN_DENEME_KABUGU}, senaryo_ortami(o, {{"tur", "hata"}, {"adresler", adresler}}));
  Json rapor = rapor_bekle(s);
  ASSERT_TRUE(rapor.is_object()) << s.hata_ciktisi();

  for (size_t i = 0; i < durumlar.size(); ++i) {
    const auto& d = durumlar[i];
    SCOPED_TRACE(d.adres);
    const std::string baslik = "Hata " + std::to_string(i + 1);
    const std::string satir = "oyun sayfası yüklenemedi: " + d.adres + " — " + d.neden;
    ASSERT_TRUE(s.satir_bekle(satir, 30s).has_value()) << s.hata_ciktisi();

    // What the player sees: the launcher's dark page, not WebKit's white one. The windows
    // are the same size and all centred: this one is brought to the top first.
    xdotool("search --name '^" + baslik + "$' windowraise windowfocus --sync %1 sleep 0.5");
    std::filesystem::path dosya =
        std::filesystem::current_path() / ("oyun-hatasi-" + std::to_string(i + 1) + ".png");
    ASSERT_TRUE(ekran_goruntusu(baslik, dosya));
    EkranOzeti ozet = ozetle(dosya, 1200, 720);
    EXPECT_LT(ozet.acik_oran, 0.05) << dosya;
    EXPECT_GE(ozet.renk_sayisi, 32u) << dosya;

    // "Tekrar dene" is the page's one control: Tab reaches it, Return presses it, and the
    // address is loaded again (and fails again).
    xdotool("key Tab sleep 0.2 key Return");
    auto sayi = [&] {
      std::string cikti = s.hata_ciktisi();
      size_t n = 0;
      for (auto j = cikti.find(satir); j != std::string::npos; j = cikti.find(satir, j + 1)) ++n;
      return n;
    };
    for (int j = 0; j < 300 && sayi() < 2; ++j) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sayi(), 2u) << s.hata_ciktisi();
  }
  EXPECT_TRUE(s.calisiyor());
}

// The demo's way: a game served over HTTPS with a certificate of a local authority opens in
// its window when OSKAN_EK_KOK_SERTIFIKA names that authority, and gets the security failure
// page without it.
TEST(OyunHataSayfasi, EkKokSertifikasiylaAcilirYoksaGuvenlikSayfasi) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/openssl")) << "openssl gerekli";
  GeciciKlasor tls;
  Surec uret({std::string(OSKAN_KAYNAK_DIZINI) + "/araclar/demo/sertifika.sh", tls.yol().string()},
             {});
  ASSERT_EQ(uret.bitmesini_bekle(60s), 0);
  GuvenilmezSunucu sunucu(tls.yol());
  ASSERT_NE(sunucu.port(), 0);
  const std::string adres = "https://127.0.0.1:" + std::to_string(sunucu.port()) + "/oyun";
  const std::string hata_satiri = "oyun sayfası yüklenemedi: " + adres;
  PencereOrtami o;

  // Trusted: the page is asked for and answered, and no failure page is shown.
  auto ortam = senaryo_ortami(o, {{"tur", "hata"}, {"adresler", Json::array({adres})}});
  ortam["OSKAN_EK_KOK_SERTIFIKA"] = (tls.yol() / "ca.pem").string();
  {
    Surec s({OSKAN_DENEME_KABUGU}, ortam);
    ASSERT_TRUE(rapor_bekle(s).is_object()) << s.hata_ciktisi();
    for (int i = 0; i < 300 && sunucu.yanitlanan() == 0; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_GE(sunucu.yanitlanan(), 1) << s.hata_ciktisi();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(s.hata_ciktisi().find(hata_satiri), std::string::npos) << s.hata_ciktisi();
  }

  // The same server without the variable: refused, the launcher's security page instead.
  const int once = sunucu.yanitlanan();
  ortam.erase("OSKAN_EK_KOK_SERTIFIKA");
  Surec s({OSKAN_DENEME_KABUGU}, ortam);
  ASSERT_TRUE(rapor_bekle(s).is_object()) << s.hata_ciktisi();
  EXPECT_TRUE(
      s.satir_bekle(hata_satiri + " — Oyunun sitesinin güvenlik sertifikası doğrulanamadı.", 30s)
          .has_value())
      << s.hata_ciktisi();
  EXPECT_EQ(sunucu.yanitlanan(), once);
}

}  // namespace
}  // namespace oskan::test
