#include "temel/acici.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "temel/surec.hpp"

namespace oskan {

namespace {

namespace fs = std::filesystem;

SurecTanimi acici_komutu(const std::string& hedef) {
#ifdef __APPLE__
  return {{"/usr/bin/open", "--", hedef}, std::nullopt};
#else
  // xdg-open knows no "--": keep a path that starts with "-" from reading as an option.
  return {{"xdg-open", hedef.rfind('-', 0) == 0 ? "./" + hedef : hedef}, std::nullopt};
#endif
}

// Whether the program can be run, looking a bare name up on the PATH as posix_spawnp does.
bool program_var(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* yol = std::getenv("PATH");
  std::string_view kalan = yol ? yol : "/usr/bin:/bin";
  for (;;) {
    auto son = kalan.find(':');
    std::string_view klasor = kalan.substr(0, son);
    std::string aday = (klasor.empty() ? std::string(".") : std::string(klasor)) + "/" + program;
    if (::access(aday.c_str(), X_OK) == 0) return true;
    if (son == std::string_view::npos) return false;
    kalan.remove_prefix(son + 1);
  }
}

bool adres_mi(const std::string& hedef) {
  return hedef.find("://") != std::string::npos;
}

// "Bağlantı açılamadı: " or "Klasör açılamadı: ", by what was to be opened.
std::string baslangic(const std::string& hedef) {
  return adres_mi(hedef) ? "Bağlantı açılamadı: " : "Klasör açılamadı: ";
}

Hata uygulama_yok(const std::string& hedef) {
  return Hata{baslangic(hedef) + "bu bilgisayarda " +
              (adres_mi(hedef) ? "bağlantıları" : "klasörleri") + " açacak bir uygulama yok."};
}

// The outcome of an opener that ended with wait status `durum`. Runs off the main thread: it
// may look at the file system.
Sonuc<void> sonucu_yorumla(const std::string& hedef, int durum) {
  if (WIFEXITED(durum) && WEXITSTATUS(durum) == 0) return {};
  if (!adres_mi(hedef)) {
    std::error_code h;
    if (!fs::exists(hedef, h) && !h) {
      return Hata{"Klasör açılamadı: klasör bulunamadı. Taşınmış ya da silinmiş olabilir."};
    }
  }
#ifndef __APPLE__
  // xdg-open's own code for "a required tool could not be found": nothing handles the target.
  if (WIFEXITED(durum) && WEXITSTATUS(durum) == 3) return uygulama_yok(hedef);
#endif
  return Hata{baslangic(hedef) + "varsayılan uygulama açamadı."};
}

Sonuc<pid_t> acici_olustur(const std::string& hedef) {
  SurecTanimi tanim = acici_komutu(hedef);
  if (!program_var(tanim.komut[0])) return uygulama_yok(hedef);
  auto pid = surec_olustur(tanim);
  if (!pid) return Hata{baslangic(hedef) + "açacak uygulama başlatılamadı. " + pid.hata()};
  return pid;
}

}  // namespace

Sonuc<void> sistem_acici_baslat(const std::string& hedef, std::function<void(Sonuc<void>)> bitti) {
  auto pid = acici_olustur(hedef);
  if (!pid) return std::move(pid).hatayi_al();
  try {
    std::thread([p = *pid, hedef, bitti = std::move(bitti)] {
      auto durum = surec_bekle(p);
      if (!bitti) return;
      bitti(durum ? sonucu_yorumla(hedef, *durum) : Sonuc<void>{});
    }).detach();
  } catch (const std::system_error&) {
    // No thread for the watch: the opener runs all the same, its exit stays uncollected and
    // nobody hears how it went.
  }
  return {};
}

Sonuc<void> sistem_acici(const std::string& hedef) {
  auto pid = acici_olustur(hedef);
  if (!pid) return std::move(pid).hatayi_al();
  auto durum = surec_bekle(*pid);
  if (!durum) return {};  // already collected elsewhere: the handoff itself went through
  return sonucu_yorumla(hedef, *durum);
}

}  // namespace oskan
