// oskan: runs one command of the launcher's command table without a window.
//   oskan KOMUT [JSON-ARGUMENTS]
// The value goes to stdout as one line of JSON (exit 0); a command's failure text goes to
// stderr (exit 1); a refused call (unknown command, bad arguments) to stderr (exit 2).
// "kur" then waits for its job: every "is" payload is one JSON line on stdout (on a terminal,
// one live progress line on stderr instead); exit 0 when it is done, 1 on an error (the
// message on stderr), 3 when cancelled. SIGINT and SIGTERM cancel the job cleanly.
#include <signal.h>
#include <unistd.h>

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

 private:
  bool terminal_;
  std::mutex kilit_;
  std::condition_variable kosul_;
  std::optional<Json> son_;
  surucu::IlerlemeSatiri satir_;
};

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
  SurucuKabugu kabuk(ad == "kur" && isatty(STDOUT_FILENO));
  KomutTablosu tablo({durum, kabuk, calisma});

  std::promise<Cevap> soz;
  auto gelecek = soz.get_future();
  tablo.cagir(ad, argumanlar, [&soz](Cevap c) { soz.set_value(std::move(c)); });
  Cevap cevap = gelecek.get();
  switch (cevap.tur) {
    case Cevap::Tur::hata:
      std::cerr << cevap.metin << std::endl;
      return 1;
    case Cevap::Tur::red:
      std::cerr << cevap.metin << std::endl;
      return 2;
    case Cevap::Tur::deger:
      break;
  }
  if (ad != "kur") {
    std::cout << json_yaz(cevap.deger) << std::endl;
    return 0;
  }

  std::string oyun = argumanlar["oyun"].get<std::string>();
  std::thread([&durum, sinyaller, oyun] {
    for (;;) {
      int s = 0;
      if (sigwait(&sinyaller, &s) == 0) durum.iptal_et(oyun);
    }
  }).detach();
  Json son = kabuk.son_olayi_bekle();
  std::string tur = son.value("tur", "");
  if (isatty(STDOUT_FILENO)) std::cerr << "\r\033[K" << std::flush;
  if (tur == "bitti") {
    if (isatty(STDOUT_FILENO)) std::cerr << oyun << " " << son.value("surum", "") << " hazır.\n";
    std::_Exit(0);
  }
  if (tur == "iptal") {
    std::cerr << "İşlem durduruldu. Kaldığın yerden devam edebilirsin.\n";
    std::_Exit(3);
  }
  std::cerr << son.value("mesaj", "Bir hata oluştu.") << std::endl;
  std::_Exit(1);
}
