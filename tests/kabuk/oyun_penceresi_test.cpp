// Game windows under Xvfb, with the shell's test page driving them (OSKAN_DENEME_SENARYO):
// closing the main window takes them along and ends the process, and a game page that cannot
// load is replaced by the launcher's own Turkish page whose "Tekrar dene" loads it again.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "lib/json.hpp"
#include "pencere_ortami.hpp"
#include "surec.hpp"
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
  KapaliPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), n) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0) {
      port_ = ntohs(a.sin_port);
    }
  }
  ~KapaliPort() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

bool baglanir(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool oldu = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return oldu;
}

// An https server on 127.0.0.1 whose certificate nobody trusts (self-signed, made here).
class GuvenilmezSunucu {
 public:
  GuvenilmezSunucu() {
    anahtar_ = klasor_ / "anahtar.pem";
    sertifika_ = klasor_ / "sertifika.pem";
    Surec uret({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                "ec_paramgen_curve:P-256", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                "-keyout", anahtar_.string(), "-out", sertifika_.string()},
               {});
    if (uret.bitmesini_bekle(30s) != 0) return;
    {
      KapaliPort bos;  // a free port number, given up again for the server
      port_ = bos.port();
    }
    sunucu_.emplace(std::vector<std::string>{"/usr/bin/openssl", "s_server", "-quiet", "-www",
                                             "-accept", "127.0.0.1:" + std::to_string(port_),
                                             "-cert", sertifika_.string(), "-key",
                                             anahtar_.string()},
                    std::map<std::string, std::string>{});
    for (int i = 0; i < 200 && !baglanir(port_); ++i) std::this_thread::sleep_for(50ms);
  }
  int port() const { return port_; }

 private:
  GeciciKlasor klasor_;
  std::filesystem::path anahtar_, sertifika_;
  int port_ = 0;
  std::optional<Surec> sunucu_;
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

}  // namespace
}  // namespace oskan::test
