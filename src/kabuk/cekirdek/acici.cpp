/*
 * Runs the platform opener on the target as a child process and waits for it to end. Only a normal
 * exit with code 0 is success; otherwise the error names the program and its exit code or the
 * signal.
 */
#include "kabuk/cekirdek/acici.hpp"

#include <sys/wait.h>

#include "lib/surec.hpp"

namespace oskan {

Sonuc<void> sistem_acici(const std::string& hedef) {
#ifdef __APPLE__
  SurecTanimi tanim{{"/usr/bin/open", "--", hedef}, std::nullopt};
#else
  // xdg-open knows no "--": keep a path that starts with "-" from reading as an option.
  SurecTanimi tanim{{"xdg-open", hedef.rfind('-', 0) == 0 ? "./" + hedef : hedef}, std::nullopt};
#endif
  const std::string& program = tanim.komut[0];
  auto pid = surec_olustur(tanim);
  if (!pid) return Hata{"Varsayılan uygulama açılamadı: " + pid.hata()};
  auto durum = surec_bekle(*pid);
  if (!durum) return Hata{"Varsayılan uygulama açılamadı: " + durum.hata()};
  if (WIFEXITED(*durum) && WEXITSTATUS(*durum) == 0) return {};
  // For "/usr/bin/open" this gives "open"; "xdg-open" has no slash, so rfind gives npos, npos + 1
  // wraps to 0 and the whole name stays.
  std::string ad = program.substr(program.rfind('/') + 1);
  if (WIFEXITED(*durum)) {
    return Hata{"Varsayılan uygulama açılamadı (" + ad + " çıkış kodu " +
                std::to_string(WEXITSTATUS(*durum)) + ")."};
  }
  return Hata{"Varsayılan uygulama açılamadı (" + ad + " sinyalle durdu)."};
}

}  // namespace oskan
