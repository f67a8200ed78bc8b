/*
 * Starts a program with posix_spawn, with its standard error sent into a pipe that a reader thread
 * drains into cikti_ under kilit_, waking waiters on degisti_ after every read. satir_bekle
 * searches that collected text for a line prefix, and bitmesini_bekle polls waitpid and keeps the
 * status in cikis_. The destructor ends and reaps the child before joining the reader. That thread
 * stops only when every holder of the pipe's write end has closed it.
 */
#include "surec.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace oskan::test {

Surec::Surec(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& ortam) {
  // The parent's environment comes first and `ortam` then overwrites it. Entries without '=' are
  // dropped, and the map keeps one value per name.
  std::map<std::string, std::string> tum;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    auto esit = s.find('=');
    if (esit != std::string::npos) tum[s.substr(0, esit)] = s.substr(esit + 1);
  }
  for (const auto& [ad, deger] : ortam) tum[ad] = deger;
  std::vector<std::string> ortam_metni;
  for (const auto& [ad, deger] : tum) ortam_metni.push_back(ad + "=" + deger);
  std::vector<char*> envp, args;
  for (auto& s : ortam_metni) envp.push_back(s.data());
  envp.push_back(nullptr);
  // The copy gives writable char* pointers that stay valid until posix_spawn returns.
  std::vector<std::string> kopya = argv;
  for (auto& s : kopya) args.push_back(s.data());
  args.push_back(nullptr);

  int boru[2];
  // O_CLOEXEC keeps both ends out of the child; the dup2 onto fd 2 is the only copy it gets.
  if (pipe2(boru, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t eylemler;
  posix_spawn_file_actions_init(&eylemler);
  posix_spawn_file_actions_adddup2(&eylemler, boru[1], STDERR_FILENO);
  // args[0] is used as a path as it stands; posix_spawn does not search PATH.
  int hata = posix_spawn(&pid_, args[0], &eylemler, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&eylemler);
  // The parent's write end must close, or the reader would never see end of file.
  close(boru[1]);
  if (hata != 0) {
    close(boru[0]);
    throw std::runtime_error(std::string("posix_spawn ") + argv[0] + ": " + std::strerror(hata));
  }
  okuyucu_ = std::thread([this, fd = boru[0]] { oku(fd); });
}

Surec::~Surec() {
  if (calisiyor()) {
    kill(pid_, SIGTERM);
    // Up to 5 s after SIGTERM, then SIGKILL and 5 s more.
    if (!bitmesini_bekle(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      bitmesini_bekle(std::chrono::seconds(5));
    }
  }
  if (okuyucu_.joinable()) okuyucu_.join();
}

void Surec::oku(int fd) {
  char tampon[4096];
  for (;;) {
    ssize_t n = read(fd, tampon, sizeof tampon);
    // Any other read error ends reading, the same as end of file.
    if (n < 0 && errno == EINTR) continue;
    std::lock_guard k(kilit_);
    if (n <= 0) {
      kapandi_ = true;
      degisti_.notify_all();
      break;
    }
    cikti_.append(tampon, static_cast<size_t>(n));
    degisti_.notify_all();
  }
  close(fd);
}

std::optional<std::string> Surec::satir_bekle(std::string_view onek,
                                              std::chrono::milliseconds sure) {
  std::unique_lock k(kilit_);
  std::optional<std::string> bulunan;
  // Each wake rescans the whole buffer. Only lines ending in '\n' count, so a half-written line
  // waits. A closed pipe stops the wait with bulunan empty.
  auto ara = [&] {
    size_t bas = 0;
    for (size_t son; (son = cikti_.find('\n', bas)) != std::string::npos; bas = son + 1) {
      std::string_view satir(cikti_.data() + bas, son - bas);
      if (satir.substr(0, onek.size()) == onek) {
        bulunan = std::string(satir);
        return true;
      }
    }
    return kapandi_;
  };
  degisti_.wait_for(k, sure, ara);
  return bulunan;
}

std::optional<int> Surec::bitmesini_bekle(std::chrono::milliseconds sure) {
  // The status is cached because a reaped child cannot be waited on again.
  if (cikis_) return cikis_;
  auto son = std::chrono::steady_clock::now() + sure;
  for (;;) {
    int durum = 0;
    pid_t r = waitpid(pid_, &durum, WNOHANG);
    if (r == pid_) {
      // A signal death is stored negated: SIGKILL gives -9.
      cikis_ = WIFEXITED(durum) ? WEXITSTATUS(durum) : -WTERMSIG(durum);
      return cikis_;
    }
    // r == 0 means it still runs; any other failure gives up at once.
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= son) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A zero wait makes exactly one waitpid check.
bool Surec::calisiyor() { return !bitmesini_bekle(std::chrono::milliseconds(0)); }

std::string Surec::hata_ciktisi() {
  std::lock_guard k(kilit_);
  return cikti_;
}

}  // namespace oskan::test
