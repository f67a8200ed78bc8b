#pragma once
// The shell's windows by label ("main", "oyun-" + game id) and the notices of ended jobs, over
// a backend's own window type: which window a start brings forward, when a game window may
// open, when a job's end is worth a notice, what a click on one does. The backend derives from
// it, makes, shows and closes its windows, and tells it of every window it destroyed.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kabuk/ortak/ana_dongu.hpp"
#include "uygulama/kabuk.hpp"

namespace oskan::kabuk {

inline constexpr const char* kAnaPencereEtiketi = "main";
inline constexpr const char* kHenuzAcilmadi = "launcher penceresi henüz açılmadı";

// A desktop notice of an ended job.
struct IsBildirimi {
  std::string kimlik;  // "is-" + game id: a later notice of the same game replaces the earlier
  std::string oyun;    // what a click on it selects
  std::string baslik;  // the game's name
  std::string metin;   // the outcome, plain text
};

template <class Pencere>
class PencereliKabuk : public Kabuk {
 public:
  // `dongu` outlives the shell.
  explicit PencereliKabuk(AnaDongu& dongu) : dongu_(dongu) {}

  // Main thread. From the first call on the application runs; the first start builds the
  // window "main", a later one brings it forward when there is one and does nothing otherwise.
  void ana_pencereyi_ac() {
    dongu_.sart();
    calisiyor_ = true;
    if (auto ana = bul(kAnaPencereEtiketi)) return one_getir(*ana);
    pencereler_[kAnaPencereEtiketi] = ana_pencere_olustur();
  }

  void ana_pencereyi_one_getir() {
    dongu_.sart();
    if (auto ana = bul(kAnaPencereEtiketi)) one_getir(*ana);
  }

  // Main thread: the backend destroyed `pencere`; its label is forgotten. The main window's
  // end ends the launcher, and its game windows go with it: a game window left behind would
  // keep the process, and with it the single-instance claim, alive without a launcher to show.
  void pencere_kapandi(Pencere pencere) {
    dongu_.sart();
    bool ana = false;
    for (auto it = pencereler_.begin(); it != pencereler_.end(); ++it) {
      if (it->second != pencere) continue;
      ana = it->first == kAnaPencereEtiketi;
      pencereler_.erase(it);
      break;
    }
    if (!ana) return;
    // Closing may report back at once and change the registry.
    std::vector<Pencere> kalanlar;
    for (const auto& [etiket, p] : pencereler_) kalanlar.push_back(p);
    for (Pencere p : kalanlar) kapat(p);
    uygulamayi_bitir();
  }

  // Main thread: a click on a job's notice brings the window forward with the game selected.
  void bildirime_tiklandi(const std::string& oyun) {
    ana_pencereyi_one_getir();
    olay_gonder("sec", Json{{"oyun", oyun}});
  }

  std::optional<Sonuc<void>> pencereyi_one_getir(const std::string& etiket) override {
    return ana_dongude_bekle(dongu_, [&]() -> std::optional<Sonuc<void>> {
      auto pencere = bul(etiket);
      if (!pencere) return std::nullopt;
      // Window systems report no failure for bringing a window forward.
      one_getir(*pencere);
      return Sonuc<void>{};
    });
  }

  Sonuc<void> oyun_penceresi_ac(const OyunPenceresi& oyun) override {
    return ana_dongude_bekle(dongu_, [&]() -> Sonuc<void> {
      if (!calisiyor_) return Hata{kHenuzAcilmadi};
      // Two starts of the same game may race here: the second finds the first's window.
      if (auto acik = bul(oyun.etiket)) {
        one_getir(*acik);
        return {};
      }
      pencereler_[oyun.etiket] = oyun_penceresi_olustur(oyun);
      return {};
    });
  }

  // Only while the main window exists and is not the active one: a player looking at the
  // launcher sees the outcome there.
  void is_bitti_bildir(const std::string& oyun, const std::string& baslik,
                       const std::string& metin) override {
    dongu_.gonder([this, b = IsBildirimi{"is-" + oyun, oyun, baslik, metin}] {
      auto ana = bul(kAnaPencereEtiketi);
      if (!calisiyor_ || !ana || etkin_mi(*ana)) return;
      bildir(b);
    });
  }

 protected:
  AnaDongu& dongu() { return dongu_; }

  // The backend's window work, on the main thread. Every window made here is reported to
  // pencere_kapandi when it is destroyed, whoever destroys it.
  virtual Pencere ana_pencere_olustur() = 0;
  virtual Pencere oyun_penceresi_olustur(const OyunPenceresi& oyun) = 0;
  // Un-minimises, shows and focuses.
  virtual void one_getir(Pencere pencere) = 0;
  virtual void kapat(Pencere pencere) = 0;
  virtual bool etkin_mi(Pencere pencere) = 0;
  virtual void bildir(const IsBildirimi& bildirim) = 0;
  virtual void uygulamayi_bitir() = 0;

 private:
  std::optional<Pencere> bul(const std::string& etiket) const {
    dongu_.sart();
    auto it = pencereler_.find(etiket);
    if (it == pencereler_.end()) return std::nullopt;
    return it->second;
  }

  AnaDongu& dongu_;
  bool calisiyor_ = false;                     // main thread
  std::map<std::string, Pencere> pencereler_;  // main thread
};

}  // namespace oskan::kabuk
