// oskan: runs one command of the launcher's command table without a window.
//   oskan [--yeniden-deneme-ms N] KOMUT [JSON-ARGUMENTS]
// The value goes to stdout as one line of JSON (exit 0); a command's failure text goes to
// stderr (exit 1); a refused call (unknown command, bad arguments) to stderr (exit 2).
// "kur" and "kurulum_ekle" (which starts a repair job) then wait for the job: every "is"
// payload is one JSON line on stdout (on a terminal, one live progress line on stderr
// instead); exit 0 when it is done, 1 on an error (the message on stderr), 3 when cancelled.
// While another job downloads (the launcher's, another driver's) the job waits its turn in
// the download queue, with "sirada" payloads ("Sırada · 1." on the progress line).
// SIGINT and SIGTERM cancel kur cleanly at any point, while it prepares as while its job runs
// (exit 3); any other command they stop at once with exit 128 + the signal's number (130,
// 143), as a shell reports a program the signal ended.
// --yeniden-deneme-ms N sets the base wait between the attempts of a chunk download in the job
// (milliseconds, 0 to 600000; default 800, doubled per attempt up to 16x): tests and scripts
// against a local server that fails on purpose shorten it.
// Every run writes the support log (gunluk/oskan.log in the application-data folder);
// --ayrintili prints its lines on stderr as well.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <iostream>
#include <thread>
#include <variant>

#include "ilerleme_satiri.hpp"
#include "sunucu/http_istemci.hpp"
#include "sunucu/imza.hpp"
#include "temel/acici.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/gunluk_acilisi.hpp"
#include "uygulama/komutlar/komut_tablosu.hpp"
#include "uygulama/oynama_sayaci.hpp"

namespace {

using namespace oskan;

class SurucuKabugu : public Kabuk {
 public:
  explicit SurucuKabugu(bool terminal) : terminal_(terminal) {}

  void olay_gonder(const std::string& ad, const Json& yuk) override {
    if (ad != "is") return;
    std::lock_guard k(kilit_);
    // While it runs a job reports "ilerleme", while it waits its turn "sirada".
    const std::string tur = yuk.value("tur", "");
    bool suruyor = tur == "ilerleme" || tur == "sirada";
    if (terminal_) {
      std::string s = suruyor ? satir_.satir(yuk, std::chrono::steady_clock::now()) : "";
      std::cerr << "\r\033[K" << s << std::flush;
    } else {
      std::cout << json_yaz(yuk) << std::endl;
    }
    if (!suruyor) {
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
  std::cerr << "kullanım: oskan [--yeniden-deneme-ms N] KOMUT [JSON-ARGÜMANLAR]\n"
               "örnek:    oskan kur '{\"oyun\":\"fernquarry\",\"onar\":false}'\n";
  return 2;
}

// --help: the usage, the commands with their arguments and the option, on stdout.
void yardim_yaz() {
  std::cout << "kullanım: oskan [--yeniden-deneme-ms N] KOMUT [JSON-ARGÜMANLAR]\n"
               "Başlatıcının bir komutunu penceresiz çalıştırır; sonuç tek satır JSON.\n\n"
               "Komutlar:\n"
               "  baslangic                              platform, sistem, sunucu, sürüm, klasör\n"
               "  katalog_al                             imzalı katalog\n"
               "  kurulumlar_al                          kurulu oyunlar ve durumları\n"
               "  json_al {\"yol\":…}                      haberler, yama notları\n"
               "  kur {\"oyun\":…,\"onar\":true|false}      kur, güncelle ya da onar (bekler)\n"
               "  iptal {\"oyun\":…}                      süren işi durdur\n"
               "  oyna {\"oyun\":…}                       oyunu başlat\n"
               "  kaldir {\"oyun\":…}                     oyunu kaldır\n"
               "  klasoru_ac {\"oyun\":…}                 oyunun klasörünü aç\n"
               "  gunluk_klasorunu_ac                    destek günlüğünün klasörünü aç\n"
               "  baglanti_ac {\"adres\":…}               bağlantıyı tarayıcıda aç\n"
               "  kurulum_koku_ayarla {\"yol\":…}         yeni kurulumların klasörü\n"
               "  yer_al {\"oyun\":…}                     gereken yer, boş yer, indirilecek\n"
               "  hiz_siniri_al                          indirme hızı sınırı\n"
               "  hiz_siniri_ayarla {\"sinir\":…}         sınırı ayarla (MB/sn; boş: sınırsız)\n"
               "  tasi {\"oyun\":…,\"yol\":…}              oyunu başka klasöre taşı\n"
               "  kurulum_ekle {\"oyun\":…,\"yol\":…}      var olan kurulumu ekle\n"
               "  simdi_indir {\"oyun\":…}                sıradaki oyunu öne al\n"
               "  otomatik_guncelleme_al                 güncellemeler kendiliğinden iner mi\n"
               "  otomatik_guncelleme_ayarla {\"acik\":…}  true ya da false\n\n"
               "Seçenekler:\n"
               "  --yeniden-deneme-ms N   ilk yeniden denemeden önce bekleme (ms, varsayılan 800)\n"
               "  --ayrintili             destek günlüğünün satırlarını stderr'e de yaz\n"
               "  -h, --help              bu yardım\n"
               "Çıkış: 0 tamam, 1 komut başarısız, 2 çağrı reddedildi, 3 iş durduruldu.\n";
}

// A whole number of milliseconds, up to ten minutes.
const CLI::Validator kMilisaniye(
    [](std::string& m) {
      int64_t v = -1;
      auto [son, hata] = std::from_chars(m.data(), m.data() + m.size(), v);
      bool iyi = hata == std::errc() && son == m.data() + m.size() && v >= 0 && v <= 600000;
      return iyi ? std::string() : "0 ile 600000 arası bir tam sayı ister: " + m;
    },
    "MS");

// What the command line asks for.
struct Istek {
  std::string ad;
  Json argumanlar = Json::object();
  IsAyarlari is_ayarlari;
  bool ayrintili = false;
};

// The request, or the exit status when the line is answered already (help, refusal).
std::variant<Istek, int> satiri_oku(int argc, char** argv) {
  CLI::App uygulama("", "oskan");
  uygulama.set_help_flag();
  uygulama.allow_extras();
  auto* yardim = uygulama.add_flag("-h,--help");
  Istek istek;
  std::string arguman_metni;
  auto* komut = uygulama.add_option("KOMUT", istek.ad);
  auto* arguman = uygulama.add_option("JSON-ARGUMANLAR", arguman_metni);
  int64_t yeniden_deneme_ms = istek.is_ayarlari.yeniden_deneme_tabani.count();
  uygulama.add_option("--yeniden-deneme-ms", yeniden_deneme_ms)->check(kMilisaniye);
  uygulama.add_flag("--ayrintili", istek.ayrintili);
  try {
    uygulama.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch&) {
    // An option takes the next argument whatever it looks like: only the last one can miss it.
    std::cerr << argv[argc - 1] << " bir değer ister\n";
    return kullanim();
  } catch (const CLI::ParseError& e) {
    std::cerr << "geçersiz seçenek: " << e.what() << "\n";
    return kullanim();
  }
  if (yardim->count() > 0) {
    yardim_yaz();
    return 0;
  }
  if (auto fazla = uygulama.remaining(); !fazla.empty()) {
    std::cerr << (fazla.front().starts_with("-") ? "bilinmeyen seçenek: " : "fazla argüman: ")
              << fazla.front() << "\n";
    return kullanim();
  }
  if (komut->count() == 0) return kullanim();
  istek.is_ayarlari.yeniden_deneme_tabani = std::chrono::milliseconds(yeniden_deneme_ms);
  if (arguman->count() > 0) {
    auto belge = json_oku(arguman_metni);
    if (!belge || !belge->deger.is_object()) {
      std::cerr << "arguments must be a JSON object"
                << (belge ? std::string() : ": " + belge.hata()) << "\n";
      return 2;
    }
    istek.argumanlar = std::move(belge->deger);
  }
  return istek;
}

}  // namespace

int main(int argc, char** argv) {
  sunucu::imza_anahtarini_denetle();
  auto satir = satiri_oku(argc, argv);
  if (const int* kod = std::get_if<int>(&satir)) return *kod;
  Istek& istek = std::get<Istek>(satir);
  const std::string& ad = istek.ad;
  const Json& argumanlar = istek.argumanlar;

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
  gunlugu_baslat("oskan", istek.ayrintili);
  // A game the launcher started earlier may have ended since: its play time is counted now.
  oynama_oturumlarini_denetle(durum);
  // kur and kurulum_ekle start a job and wait for it.
  const bool kur_mu = ad == "kur" || ad == "kurulum_ekle";
  SurucuKabugu kabuk(kur_mu && isatty(STDOUT_FILENO));
  // The driver ends with its one command: it starts no job of its own accord.
  istek.is_ayarlari.kendiliginden_isler = false;
  KomutTablosu tablo({durum, kabuk, calisma, istek.is_ayarlari});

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
