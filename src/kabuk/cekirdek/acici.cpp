#include "kabuk/cekirdek/acici.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "lib/hata_metni.hpp"

extern char** environ;

namespace oskan {

Sonuc<void> sistem_acici(const std::string& hedef) {
#ifdef __APPLE__
  const char* program = "/usr/bin/open";
  std::vector<std::string> arg = {program, "--", hedef};
#else
  const char* program = "xdg-open";
  // xdg-open knows no "--": keep a path that starts with "-" from reading as an option.
  std::vector<std::string> arg = {program, hedef.rfind('-', 0) == 0 ? "./" + hedef : hedef};
#endif
  std::vector<char*> argv;
  for (auto& a : arg) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int hata = posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ);
  if (hata != 0) return Hata{"Varsayılan uygulama açılamadı: " + os_hatasi(hata)};
  int durum = 0;
  while (waitpid(pid, &durum, 0) < 0) {
    if (errno != EINTR) return Hata{"Varsayılan uygulama açılamadı: " + os_hatasi(errno)};
  }
  if (WIFEXITED(durum) && WEXITSTATUS(durum) == 0) return {};
  std::string ad = arg[0].substr(arg[0].rfind('/') + 1);
  if (WIFEXITED(durum)) {
    return Hata{"Varsayılan uygulama açılamadı (" + ad + " çıkış kodu " +
                std::to_string(WEXITSTATUS(durum)) + ")."};
  }
  return Hata{"Varsayılan uygulama açılamadı (" + ad + " sinyalle durdu)."};
}

}  // namespace oskan
