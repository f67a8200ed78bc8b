#pragma once
// The table of the page's commands and the dispatcher that binds their arguments and runs
// them where they belong: the main-thread ones at once on the calling thread, the others on
// the worker pool.
#include <functional>
#include <string>
#include <string_view>

#include "uygulama/komutlar/komut.hpp"

namespace oskan {

struct Cevap {
  enum class Tur {
    deger,  // success: the command's value
    hata,   // the command's failure text, for the user
    red,    // the call itself was refused (unknown name, bad arguments); not Turkish
  };
  Tur tur;
  Json deger;
  std::string metin;

  static Cevap basari(Json d) { return {Tur::deger, std::move(d), {}}; }
  static Cevap basarisiz(std::string m) { return {Tur::hata, nullptr, std::move(m)}; }
  static Cevap reddet(std::string m) { return {Tur::red, nullptr, std::move(m)}; }
};

using CevapIsleyici = std::function<void(Cevap)>;

class KomutTablosu {
 public:
  explicit KomutTablosu(Baglam baglam) : baglam_(baglam) {}

  bool var(std::string_view ad) const;

  // Answers through `yanit` exactly once: before returning for refusals and main-thread
  // commands, later from a worker thread for background commands.
  void cagir(std::string_view ad, const Json& argumanlar, CevapIsleyici yanit);

  Baglam& baglam() { return baglam_; }

 private:
  Baglam baglam_;
};

}  // namespace oskan
