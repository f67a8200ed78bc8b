/*
 * Opens play sessions in oynama.json when a game starts and closes them once no program runs from
 * its folder. bak first decides from an unlocked read whether anything would change, then repeats
 * the same test under the lock inside oynama_kayitlarini_guncelle, so a look that changes nothing
 * writes nothing. An OynamaSayaci carries its sightings from one look to the next, and
 * oynama_oturumlarini_denetle does a single look with a fresh one.
 */
#include "uygulama/oynama_sayaci.hpp"

#include <algorithm>
#include <chrono>

#include "temel/gunluk.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/oynama_kayitlari.hpp"
#include "uygulama/oyun_sureci.hpp"

namespace oskan {

int64_t simdi_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Sonuc<void> oynama_oturumu_ac(Durum& durum, const std::string& oyun, int64_t simdi) {
  return oynama_kayitlarini_guncelle(durum, [&](OynamaKayitlari& ks) {
    // The subscript creates a zeroed record for a game played for the first time.
    OynamaKaydi& k = ks[oyun];
    if (!k.oturum) {
      k.oturum = OynamaOturumu{simdi, simdi};
      gunluk::bilgi("oynama", oyun + ": oturum açıldı");
    }
    k.son = std::max(k.son, simdi);
    return true;
  });
}

void OynamaSayaci::bak(Durum& durum, const std::set<std::string>& calisanlar, int64_t simdi) {
  // What a look would change, decided without the lock first: most looks change nothing.
  auto yazilacak_mi = [&](const std::string& oyun, const OynamaOturumu& o) {
    if (calisanlar.count(oyun)) {
      // A running game is written at this counter's first sighting, then once the stored gorulme
      // is at least 30 s old.
      return !yazilan_.count(oyun) || simdi - o.gorulme >= kGorulmeYazmaMs;
    }
    // Opened at 1000 and looked at 4000, the gap 3000 is under kAcilisPayiMs, so the session stays
    // open.
    return simdi - o.baslangic >= kAcilisPayiMs;
  };
  bool degisecek = false;
  std::set<std::string> acik;
  for (const auto& [oyun, k] : oynama_kayitlarini_oku()) {
    if (!k.oturum) continue;
    acik.insert(oyun);
    if (calisanlar.count(oyun)) gorulen_[oyun] = simdi;
    degisecek = degisecek || yazilacak_mi(oyun, *k.oturum);
  }
  std::erase_if(gorulen_, [&](const auto& g) { return !acik.count(g.first); });
  if (!degisecek) return;

  auto s = oynama_kayitlarini_guncelle(durum, [&](OynamaKayitlari& ks) {
    bool degisti = false;
    for (auto& [oyun, k] : ks) {
      if (!k.oturum || !yazilacak_mi(oyun, *k.oturum)) continue;
      OynamaOturumu& o = *k.oturum;
      if (auto g = gorulen_.find(oyun); g != gorulen_.end())
        o.gorulme = std::max(o.gorulme, g->second);
      if (calisanlar.count(oyun)) {
        yazilan_.insert(oyun);
      } else {
        // With baslangic 1000 and gorulme 61000 this adds 60000 ms and logs "60 sn".
        const int64_t sure = std::max<int64_t>(0, o.gorulme - o.baslangic);
        k.toplam += sure;
        gunluk::bilgi("oynama", oyun + ": oturum kapandı, " + std::to_string(sure / 1000) + " sn");
        gorulen_.erase(oyun);
        yazilan_.erase(oyun);
      }
      k.son = std::max(k.son, o.gorulme);
      if (!calisanlar.count(oyun)) k.oturum.reset();
      degisti = true;
    }
    return degisti;
  });
  if (!s) gunluk::uyari("oynama", "oynama.json yazılamadı: " + s.hata());
}

void oynama_oturumlarini_denetle(Durum& durum) {
  const auto kayitlar = oynama_kayitlarini_oku();
  if (std::none_of(kayitlar.begin(), kayitlar.end(), [](const auto& k) { return k.second.oturum; }))
    return;
  std::set<std::string> calisanlar;
  for (const auto& [oyun, k] : kayitlari_oku()) {
    auto o = kayitlar.find(oyun);
    if (o != kayitlar.end() && o->second.oturum && klasorde_surec_var(k.klasor)) {
      calisanlar.insert(oyun);
    }
  }
  // The fresh counter has written nothing yet, so every running game's sighting is written.
  OynamaSayaci().bak(durum, calisanlar, simdi_ms());
}

}  // namespace oskan
