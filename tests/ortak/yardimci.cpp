/*
 * Implements the shared test helpers: scoped temporary folders and environment variables,
 * whole-file read and write, a blocking wrapper around the command table, child processes and
 * development signing. CalisanSurec starts a program with posix_spawnp, with stdout and stderr on
 * pipes drained by two reader threads into strings under a mutex. bekle reaps the child, joins the
 * readers and caches the result; the destructor relies on that cache to kill and reap a child
 * still running. imzali_yaz writes each document beside a .sig file signed by the lazily loaded
 * development signer.
 */
#include "ortak/yardimci.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <csignal>
#include <mutex>
#include <thread>

extern char** environ;

namespace oskan::test {

namespace fs = std::filesystem;

GeciciKlasor::GeciciKlasor() {
  std::random_device r;
  // The pid plus a random number keeps folders of parallel test processes apart.
  yol_ = fs::temp_directory_path() / ("oskan-test-" + std::to_string(getpid()) + "-" +
                                      std::to_string(r()));
  fs::create_directories(yol_);
}

GeciciKlasor::~GeciciKlasor() {
  std::error_code h;
  // Tests may leave read-only folders behind; make everything writable before removing it.
  for (auto it = fs::recursive_directory_iterator(yol_, h); !h && it != fs::end(it);
       it.increment(h)) {
    // Errors go into h and end the walk instead of throwing, so the destructor never throws.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, h);
  }
  fs::remove_all(yol_, h);
}

OrtamDegiskeni::OrtamDegiskeni(std::string ad, std::optional<std::string> deger)
    : ad_(std::move(ad)) {
  // The previous value is saved first so the destructor can restore it, or remove the variable if
  // it was unset.
  if (const char* e = std::getenv(ad_.c_str())) eski_ = e;
  if (deger) {
    setenv(ad_.c_str(), deger->c_str(), 1);
  } else {
    unsetenv(ad_.c_str());
  }
}

OrtamDegiskeni::~OrtamDegiskeni() {
  if (eski_) {
    setenv(ad_.c_str(), eski_->c_str(), 1);
  } else {
    unsetenv(ad_.c_str());
  }
}

// Members initialise in declaration order, so klasor_ exists before the three variables point into
// it.
GeciciEv::GeciciEv()
    : ev_("HOME", klasor_.yol().string()),
      veri_("XDG_DATA_HOME", (klasor_.yol() / "veri").string()),
      onbellek_("XDG_CACHE_HOME", (klasor_.yol() / "onbellek").string()) {}

// XDG_DATA_HOME points at <kok>/veri; this adds the application folder beneath it.
fs::path GeciciEv::veri() const { return klasor_.yol() / "veri" / "com.oskangames.client"; }
fs::path GeciciEv::onbellek() const {
  return klasor_.yol() / "onbellek" / "com.oskangames.client";
}

std::string oku(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

void yaz(const fs::path& yol, const std::string& icerik) {
  fs::create_directories(yol.parent_path());
  // Parent folders are created first, and any existing file is truncated.
  std::ofstream f(yol, std::ios::binary | std::ios::trunc);
  f << icerik;
}

Cevap komut(KomutTablosu& tablo, const std::string& ad, const Json& arg) {
  std::promise<Cevap> soz;
  auto g = soz.get_future();
  // The callback may run on another thread; the promise carries its answer back, and get() blocks
  // until it has run.
  tablo.cagir(ad, arg, [&soz](Cevap c) { soz.set_value(std::move(c)); });
  return g.get();
}

struct CalisanSurec::Ic {
  pid_t pid = -1;
  std::mutex kilit;
  std::string cikti, hata;
  std::thread cikti_okuyucu, hata_okuyucu;
  std::optional<SurecSonucu> sonuc;

  void oku(int fd, std::string Ic::*hedef) {
    char t[65536];
    ssize_t n;
    // Reads until end of file, which comes once every copy of the pipe's write end is closed.
    while ((n = ::read(fd, t, sizeof t)) > 0) {
      // Locked per chunk so simdiki_cikti can copy a consistent string while the child is still
      // writing.
      std::lock_guard k(kilit);
      (this->*hedef).append(t, static_cast<size_t>(n));
    }
    ::close(fd);
  }
};

CalisanSurec::CalisanSurec(const std::string& program, const std::vector<std::string>& argumanlar,
                           const std::map<std::string, std::string>& ortam)
    : ic_(std::make_unique<Ic>()) {
  std::vector<std::string> ortam_metni;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    // Variables named in ortam are dropped from the inherited list and appended below with their
    // new values, so each name appears once.
    if (!ortam.count(s.substr(0, s.find('=')))) ortam_metni.push_back(s);
  }
  for (const auto& [ad, deger] : ortam) ortam_metni.push_back(ad + "=" + deger);
  std::vector<char*> envp;
  // envp and argv point into ortam_metni and arg, which stay alive past the posix_spawnp call.
  for (auto& s : ortam_metni) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg = {program};
  arg.insert(arg.end(), argumanlar.begin(), argumanlar.end());
  std::vector<char*> argv;
  for (auto& s : arg) argv.push_back(s.data());
  argv.push_back(nullptr);

  int cikti[2], hata[2];
  // O_CLOEXEC keeps the pipe ends out of the child except where dup2 puts them on 1 and 2; if pipe
  // creation fails, pid stays -1 and no reader starts.
  if (pipe2(cikti, O_CLOEXEC) != 0 || pipe2(hata, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t eylem;
  posix_spawn_file_actions_init(&eylem);
  posix_spawn_file_actions_adddup2(&eylem, cikti[1], 1);
  posix_spawn_file_actions_adddup2(&eylem, hata[1], 2);
  // Standard input comes from /dev/null, so a child that reads it sees end of file at once.
  posix_spawn_file_actions_addopen(&eylem, 0, "/dev/null", O_RDONLY, 0);
  if (posix_spawnp(&ic_->pid, argv[0], &eylem, nullptr, argv.data(), envp.data()) != 0) {
    // A failed spawn still falls through: the write ends are closed below, so both readers hit end
    // of file and exit.
    ic_->pid = -1;
  }
  posix_spawn_file_actions_destroy(&eylem);
  ::close(cikti[1]);
  ::close(hata[1]);
  // The raw pointer is captured because ic_ outlives both threads; the destructor and bekle join
  // them.
  Ic* ic = ic_.get();
  ic_->cikti_okuyucu = std::thread([ic, fd = cikti[0]] { ic->oku(fd, &Ic::cikti); });
  ic_->hata_okuyucu = std::thread([ic, fd = hata[0]] { ic->oku(fd, &Ic::hata); });
}

CalisanSurec::~CalisanSurec() {
  // A child still running is killed and reaped so the reader threads can reach end of file and be
  // joined.
  if (!ic_->sonuc && ic_->pid > 0) {
    ::kill(ic_->pid, SIGKILL);
    bekle();
  }
  if (ic_->cikti_okuyucu.joinable()) ic_->cikti_okuyucu.join();
  if (ic_->hata_okuyucu.joinable()) ic_->hata_okuyucu.join();
}

void CalisanSurec::sinyal(int sinyal_no) {
  if (ic_->pid > 0) ::kill(ic_->pid, sinyal_no);
}

int CalisanSurec::pid() const { return ic_->pid; }

std::string CalisanSurec::simdiki_cikti() {
  std::lock_guard k(ic_->kilit);
  return ic_->cikti;
}

SurecSonucu CalisanSurec::bekle() {
  if (ic_->sonuc) return *ic_->sonuc;
  SurecSonucu s;
  if (ic_->pid > 0) {
    int durum = 0;
    waitpid(ic_->pid, &durum, 0);
    // A death by signal is reported as 128 plus the signal number; e.g. SIGKILL (9) gives 137.
    s.cikis = WIFEXITED(durum) ? WEXITSTATUS(durum) : 128 + WTERMSIG(durum);
  }
  // Joined after waitpid so the output is complete before it is copied out.
  if (ic_->cikti_okuyucu.joinable()) ic_->cikti_okuyucu.join();
  if (ic_->hata_okuyucu.joinable()) ic_->hata_okuyucu.join();
  s.cikti = ic_->cikti;
  s.hata = ic_->hata;
  // Cached so a second bekle or the destructor never waits on an already reaped pid.
  ic_->sonuc = s;
  return s;
}

SurecSonucu surec(const std::string& program, const std::vector<std::string>& argumanlar,
                  const std::map<std::string, std::string>& ortam) {
  return CalisanSurec(program, argumanlar, ortam).bekle();
}

SurecSonucu surucu(const std::vector<std::string>& argumanlar,
                   const std::map<std::string, std::string>& ortam) {
  return surec(OSKAN_SURUCU, argumanlar, ortam);
}

const yayinci::Imzalayici* gelistirme_imzalayicisi() {
  // Loaded once, on the first call, even with concurrent callers; an empty path or a key that
  // fails to load yields null.
  static const std::optional<yayinci::Imzalayici> imzalayici =
      []() -> std::optional<yayinci::Imzalayici> {
    std::string yol = OSKAN_GELISTIRME_ANAHTARI;
    if (yol.empty()) return std::nullopt;
    auto y = yayinci::Imzalayici::yukle(yol);
    if (!y) return std::nullopt;
    return std::move(y).deger();
  }();
  return imzalayici ? &*imzalayici : nullptr;
}

void imzali_yaz(const fs::path& yol, const std::string& icerik) {
  yaz(yol, icerik);
  // The signature goes beside the document as <name>.sig; gelistirme_imzalayicisi must be non-null
  // here, which KurulumTest checks in SetUp.
  yaz(fs::path(yol.string() + ".sig"), gelistirme_imzalayicisi()->imzala(icerik));
}

}  // namespace oskan::test
