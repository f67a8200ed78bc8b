#pragma once
// A whole launcher without a window for the tests: temporary home, a local content server,
// the runtime, the state and the command table, with a shell stand-in that records events
// and what was handed to the system opener.
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "sunucu/http_istemci.hpp"

namespace oskan::test {

class TestKabugu : public Kabuk {
 public:
  void olay_gonder(const std::string& ad, const Json& yuk) override;
  Sonuc<void> sistem_ac(const std::string& hedef) override;
  std::optional<std::filesystem::path> onbellek_klasoru() override { return onbellek; }
  std::optional<Sonuc<void>> pencereyi_one_getir(const std::string& etiket) override;
  Sonuc<void> oyun_penceresi_ac(const OyunPenceresi& p) override;
  void is_bitti_bildir(const std::string& oyun, const std::string& baslik,
                       const std::string& metin) override;

  // Waits for the next event (up to the time given); none on time-out.
  std::optional<Json> olay_bekle(std::chrono::milliseconds sure = std::chrono::seconds(60));
  // Waits for the final "is" event of a game and returns it; progress events are kept.
  Json son_olay_bekle(const std::string& oyun,
                      std::chrono::milliseconds sure = std::chrono::seconds(120));
  std::vector<Json> olaylar();

  std::optional<std::filesystem::path> onbellek;
  std::mutex kilit;
  std::vector<std::string> acilanlar;
  std::optional<std::string> acici_hatasi;
  std::vector<OyunPenceresi> pencereler;
  std::optional<std::string> pencere_hatasi;
  std::vector<std::array<std::string, 3>> bildirimler;  // game, title, text

 private:
  std::condition_variable kosul_;
  std::deque<Json> bekleyen_;
  std::vector<Json> hepsi_;
};

class KomutOrtami {
 public:
  explicit KomutOrtami(sunucu::IstemciAyarlari ayarlar = {});
  Cevap cagir(const std::string& ad, const Json& arg = Json::object()) {
    return komut(tablo, ad, arg);
  }
  std::filesystem::path sunucu_klasoru() const { return ev.kok() / "sunucu"; }
  // Starts kur for a game and waits for the job's final payload (null when kur refused).
  Json kur_bekle(const std::string& oyun, bool onar = false);

  GeciciEv ev;
  TestSunucusu sunucu;
  OrtamDegiskeni sunucu_adresi;
  Calisma calisma{2, 4};
  Durum durum;
  TestKabugu kabuk;
  KomutTablosu tablo{{durum, kabuk, calisma}};
};

}  // namespace oskan::test
