#pragma once
// Helpers the suites share: temporary folders, environment overrides, running commands and
// the headless driver.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uygulama/komutlar/komut_tablosu.hpp"
#include "yayinci/imzalayici.hpp"

namespace oskan::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class GeciciKlasor {
 public:
  GeciciKlasor();
  ~GeciciKlasor();
  const std::filesystem::path& yol() const { return yol_; }
  std::filesystem::path operator/(const std::string& ad) const { return yol_ / ad; }

 private:
  std::filesystem::path yol_;
};

// Sets (or with none, removes) an environment variable for the life of the object.
class OrtamDegiskeni {
 public:
  OrtamDegiskeni(std::string ad, std::optional<std::string> deger);
  ~OrtamDegiskeni();

 private:
  std::string ad_;
  std::optional<std::string> eski_;
};

// HOME and the XDG folders pointed into one temporary folder.
class GeciciEv {
 public:
  GeciciEv();
  std::filesystem::path veri() const;      // application-data folder
  std::filesystem::path onbellek() const;  // cache folder
  const std::filesystem::path& kok() const { return klasor_.yol(); }

 private:
  GeciciKlasor klasor_;
  OrtamDegiskeni ev_, veri_, onbellek_;
};

std::string oku(const std::filesystem::path& yol);
void yaz(const std::filesystem::path& yol, const std::string& icerik);

// Runs a task on the worker pool and waits for its value.
template <class T>
T bekle(Calisma& calisma, Gorev<T> gorev) {
  return asio::co_spawn(calisma.isci(), std::move(gorev), asio::use_future).get();
}

// Runs one command through a table and waits for its answer.
Cevap komut(KomutTablosu& tablo, const std::string& ad, const Json& arg = Json::object());

struct SurecSonucu {
  int cikis = -1;
  std::string cikti;
  std::string hata;
};
// Runs a program with the arguments (environment: ours, changed by `ortam`) and waits.
SurecSonucu surec(const std::string& program, const std::vector<std::string>& argumanlar,
                  const std::map<std::string, std::string>& ortam = {});
// A program started in the background; its output is collected until it ends.
class CalisanSurec {
 public:
  CalisanSurec(const std::string& program, const std::vector<std::string>& argumanlar,
               const std::map<std::string, std::string>& ortam = {});
  ~CalisanSurec();
  void sinyal(int sinyal_no);
  SurecSonucu bekle();
  // The output so far (thread-safe snapshot).
  std::string simdiki_cikti();
  // The process id (-1 when it could not be started); valid until bekle() has returned.
  int pid() const;

 private:
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

// The headless driver.
SurecSonucu surucu(const std::vector<std::string>& argumanlar,
                   const std::map<std::string, std::string>& ortam = {});

// The build's development signing key, or null when the build compiles in a maker's key.
const yayinci::Imzalayici* gelistirme_imzalayicisi();

// Whether this build runs under AddressSanitizer or ThreadSanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OSKAN_DENETLEYICI_ALTINDA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OSKAN_DENETLEYICI_ALTINDA 1
#endif
#endif
#ifdef OSKAN_DENETLEYICI_ALTINDA
inline constexpr bool kDenetleyiciAltinda = true;
#else
inline constexpr bool kDenetleyiciAltinda = false;
#endif
// Writes a document and its signature document (signed with the development key).
void imzali_yaz(const std::filesystem::path& yol, const std::string& icerik);

}  // namespace oskan::test
