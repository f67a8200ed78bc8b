/*
 * Keeps a job's stage text under a mutex and builds its progress payload from the atomic counters.
 */
#include "kurulum/ilerleme.hpp"

#include "temel/gunluk.hpp"

namespace oskan {

void Ilerleme::asama_ayarla(std::string asama) {
  {
    std::lock_guard k(kilit_);
    // An unchanged stage logs nothing; the log line is written after the lock is released.
    if (asama_ == asama) return;
    asama_ = asama;
  }
  gunluk::bilgi("kurulum", oyun_ + ": aşama " + asama);
}

Json Ilerleme::yuk(const std::string& oyun) const {
  Json j = Json::object();
  j["oyun"] = oyun;
  j["tur"] = "ilerleme";
  j["asama"] = asama();
  j["denetlenen"] = denetlenen.load();
  j["denetlenecek"] = denetlenecek.load();
  j["yazilan"] = yazilan.load();
  j["yazilacak"] = yazilacak.load();
  j["indirilen"] = indirilen.load();
  j["indirilecek"] = indirilecek.load();
  return j;
}

}  // namespace oskan
