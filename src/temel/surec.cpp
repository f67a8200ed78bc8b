#include "temel/surec.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "temel/hata_metni.hpp"

extern char** environ;

namespace oskan {

namespace fs = std::filesystem;

namespace {

// posix_spawn's attribute and file-action objects, released on every path out.
struct SpawnAyarlari {
  posix_spawnattr_t nitelik;
  posix_spawn_file_actions_t eylem;
  SpawnAyarlari() {
    posix_spawnattr_init(&nitelik);
    posix_spawn_file_actions_init(&eylem);
  }
  ~SpawnAyarlari() {
    posix_spawn_file_actions_destroy(&eylem);
    posix_spawnattr_destroy(&nitelik);
  }
  SpawnAyarlari(const SpawnAyarlari&) = delete;
  SpawnAyarlari& operator=(const SpawnAyarlari&) = delete;
};

}  // namespace

Sonuc<pid_t> surec_olustur(const SurecTanimi& tanim) {
  if (tanim.komut.empty()) return Hata{os_hatasi(EINVAL)};
  std::vector<std::string> arg = tanim.komut;
  // A relative path with a "/" means the launcher's working directory, not the child's.
  if (arg[0].find('/') != std::string::npos && fs::path(arg[0]).is_relative()) {
    std::error_code h;
    fs::path mutlak = fs::absolute(arg[0], h);
    if (h) return Hata{os_hatasi(h)};
    arg[0] = mutlak.string();
  }
  std::vector<char*> argv;
  for (auto& a : arg) argv.push_back(a.data());
  argv.push_back(nullptr);

  SpawnAyarlari ayar;
  sigset_t bos, hepsi;
  sigemptyset(&bos);
  sigfillset(&hepsi);
  posix_spawnattr_setsigmask(&ayar.nitelik, &bos);
  posix_spawnattr_setsigdefault(&ayar.nitelik, &hepsi);
  short bayraklar = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // The child gets the three standard streams and nothing else the launcher holds open (its
  // log, its connections to the server, the runtime's own pipes): a game can neither write
  // into them nor keep a pipe open that a caller reads to its end.
#ifdef __APPLE__
  bayraklar |= POSIX_SPAWN_CLOEXEC_DEFAULT;
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addinherit_np(&ayar.eylem, fd);
#else
  if (int h = posix_spawn_file_actions_addclosefrom_np(&ayar.eylem, 3); h != 0) {
    return Hata{os_hatasi(h)};
  }
#endif
  posix_spawnattr_setflags(&ayar.nitelik, bayraklar);
  if (tanim.klasor) {
    int h = posix_spawn_file_actions_addchdir_np(&ayar.eylem, tanim.klasor->c_str());
    if (h != 0) return Hata{os_hatasi(h)};
  }
  pid_t pid = 0;
  int h = posix_spawnp(&pid, argv[0], &ayar.eylem, &ayar.nitelik, argv.data(), environ);
  if (h != 0) return Hata{os_hatasi(h)};
  return pid;
}

Sonuc<int> surec_bekle(pid_t pid) {
  int durum = 0;
  while (::waitpid(pid, &durum, 0) < 0) {
    if (errno != EINTR) return Hata{os_hatasi(errno)};
  }
  return durum;
}

Sonuc<void> surec_baslat(const SurecTanimi& tanim) {
  auto pid = surec_olustur(tanim);
  if (!pid) return std::move(pid).hatayi_al();
  try {
    std::thread([p = *pid] { (void)surec_bekle(p); }).detach();
  } catch (const std::system_error&) {
    // No thread for the reaper: the process runs all the same, and its exit status stays
    // uncollected until the launcher ends.
  }
  return {};
}

std::vector<std::string> uygulama_paketi_komutu(const fs::path& paket) {
#ifdef __APPLE__
  return {"/usr/bin/open", "-n", paket.string()};
#else
  return {"xdg-open", paket.string()};
#endif
}

}  // namespace oskan
