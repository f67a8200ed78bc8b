// oskan: runs one command of the launcher's command table without a window.
//   oskan KOMUT [JSON-ARGUMENTS]
// The value goes to stdout as one line of JSON (exit 0); a command's failure text goes to
// stderr (exit 1); a refused call (unknown command, bad arguments) to stderr (exit 2).
// "kur" and "kurulum_ekle" (which starts a repair job) then wait for the job: every "is"
// payload is one JSON line on stdout (on a terminal, one live progress line on stderr
// instead); exit 0 when it is done, 1 on an error (the message on stderr), 3 when cancelled.
// SIGINT and SIGTERM cancel kur cleanly at any point, while it prepares as while its job runs
// (exit 3); any other command they stop at once with exit 128 + the signal's number (130,
// 143), as a shell reports a program the signal ended.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <iostream>
#include <thread>

#include "ilerleme_satiri.hpp"
#include "kabuk/cekirdek/acici.hpp"
#include "lib/klasorler.hpp"
#include "lib/komut_tablosu.hpp"
#include "sunucu/http_istemci.hpp"
#include "sunucu/imza.hpp"

namespace {

using namespace oskan;

class SurucuKabugu : public Kabuk {
 public:
  explicit SurucuKabugu(bool terminal) : terminal_(terminal) {}

  void olay_gonder(const std::string& ad, const Json& yuk) override {
    if (ad != "is") return;
    std::lock_guard k(kilit_);
    bool ilerleme = yuk.value("tur", "") == "ilerleme";
    if (terminal_) {
      std::string s = ilerleme ? satir_.satir(yuk, std::chrono::steady_clock::now()) : "";
      std::cerr << "\r\033[K" << s << std::flush;
    } else {
      std::cout << json_yaz(yuk) << std::endl;
    }
    if (!ilerleme) {
      son_ = yuk;
      kosul_.notify_all();
    }
  }

  Json son_olayi_bekle() {
    std::unique_lock k(kilit_);
    kosul_.wait(k, [this] { return son_.has_value(); });
    return *son_;
  }

  Sonuc<void> sistem_ac(const std::string& hedef) override { return sistem_acici(hedef); }
  std::optional<std::filesystem::path> onbellek_klasoru() override {
    return platform_onbellek_klasoru();
  }
  std::optional<Sonuc<void>> pencereyi_one_getir(const std::string&) override {
    return std::nullopt;
  }
  Sonuc<void> oyun_penceresi_ac(const OyunPenceresi&) override {
    return Hata{"komut sürücüsünün pencere sistemi yok"};
  }
  // The driver reports the end on its own output already.
  void is_bitti_bildir(const std::string&, const std::string&, const std::string&) override {}

 private:
  bool terminal_;
  std::mutex kilit_;
  std::condition_variable kosul_;
  std::optional<Json> son_;
  surucu::IlerlemeSatiri satir_;
};

// The signal taken, or 0. Outlives main's locals: the signal thread is never joined.
std::atomic<int> gelen_sinyal{0};

constexpr const char* kDurduruldu = "İşlem durduruldu. Kaldığın yerden devam edebilirsin.";

// Ends the process without running destructors, once the output is out.
[[noreturn]] void cik(int kod) {
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(kod);
}

int kullanim() {
  std::cerr << "kullanım: oskan KOMUT [JSON-ARGÜMANLAR]\n"
               "örnek:    oskan kur '{\"oyun\":\"fernquarry\",\"onar\":false}'\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sunucu::imza_anahtarini_denetle();
  if (argc < 2 || argc > 3) return kullanim();
  std::string ad = argv[1];
  if (ad == "--help" || ad == "-h") {
    kullanim();
    return 0;
  }
  Json argumanlar = Json::object();
  if (argc == 3) {
    auto belge = json_oku(argv[2]);
    if (!belge || !belge->deger.is_object()) {
      std::cerr << "arguments must be a JSON object"
                << (belge ? std::string() : ": " + belge.hata()) << "\n";
      return 2;
    }
    argumanlar = std::move(belge->deger);
  }

  // SIGINT and SIGTERM are taken by one thread of ours; every other thread blocks them.
  sigset_t sinyaller;
  sigemptyset(&sinyaller);
  sigaddset(&sinyaller, SIGINT);
  sigaddset(&sinyaller, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sinyaller, nullptr);

  Calisma calisma;
  auto istemci = sunucu::HttpIstemci::olustur();
  if (!istemci) {
    std::cerr << "http istemcisi\n";
    return 70;
  }
  Durum durum(istemci);
  // kur and kurulum_ekle start a job and wait for it.
  const bool kur_mu = ad == "kur" || ad == "kurulum_ekle";
  SurucuKabugu kabuk(kur_mu && isatty(STDOUT_FILENO));
  KomutTablosu tablo({durum, kabuk, calisma});

  // A signal cancels the job (when there is one yet) and then ends every request of the
  // client, in flight or to come: no wait on a silent server outlives it, and whatever
  // waited on one fails at once.
  std::string oyun;
  if (auto it = argumanlar.find("oyun"); it != argumanlar.end() && it->is_string()) oyun = *it;
  std::thread([&durum, istemci, sinyaller, kur_mu, oyun] {
    for (;;) {
      int s = 0;
      if (sigwait(&sinyaller, &s) != 0) continue;
      gelen_sinyal = s;
      if (kur_mu) durum.iptal_et(oyun);
      istemci->kapat();
    }
  }).detach();

  std::promise<Cevap> soz;
  auto gelecek = soz.get_future();
  tablo.cagir(ad, argumanlar, [&soz](Cevap c) { soz.set_value(std::move(c)); });
  Cevap cevap = gelecek.get();
  // From here on the driver ends through cik(): the signal thread may still use the state.
  if (int s = gelen_sinyal.load(); s != 0 && (!kur_mu || cevap.tur != Cevap::Tur::deger)) {
    std::cerr << (kur_mu ? kDurduruldu : "İşlem durduruldu.") << std::endl;
    cik(kur_mu ? 3 : 128 + s);
  }
  switch (cevap.tur) {
    case Cevap::Tur::hata:
      std::cerr << cevap.metin << std::endl;
      cik(1);
    case Cevap::Tur::red:
      std::cerr << cevap.metin << std::endl;
      cik(2);
    case Cevap::Tur::deger:
      break;
  }
  if (!kur_mu) {
    std::cout << json_yaz(cevap.deger) << std::endl;
    cik(0);
  }

  // A signal that came while kur prepared has set the new job's cancel flag too.
  if (gelen_sinyal.load() != 0) durum.iptal_et(oyun);
  Json son = kabuk.son_olayi_bekle();
  std::string tur = son.value("tur", "");
  if (isatty(STDOUT_FILENO)) std::cerr << "\r\033[K" << std::flush;
  if (tur == "bitti") {
    if (isatty(STDOUT_FILENO)) std::cerr << oyun << " " << son.value("surum", "") << " hazır.\n";
    cik(0);
  }
  if (tur == "iptal") {
    std::cerr << kDurduruldu << "\n";
    cik(3);
  }
  std::cerr << son.value("mesaj", "Bir hata oluştu.") << std::endl;
  cik(1);
}
