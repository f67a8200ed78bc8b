#pragma once
// The core's Kabuk on GTK and WebKitGTK: events to the page, the system opener, the cache
// folder, the window registry and the notices of ended jobs. Its methods may be called from any
// thread; window work is carried to the main thread and waited for.
#include <gtk/gtk.h>

#include <memory>

#include "kabuk/gtk/kopru.hpp"
#include "kabuk/gtk/pencereler.hpp"

namespace oskan::kabuk {

class GtkKabugu final : public Kabuk {
 public:
  // No GTK call is made until the main loop runs.
  explicit GtkKabugu(KabukKomutlari kendi_komutlari);

  // Before the main loop: the table that the page's commands go to.
  void tabloyu_bagla(KomutTablosu& tablo);

  // Main thread. The first start builds the window "main"; a later start brings it forward
  // (restored, shown, focused) when there is one and does nothing otherwise.
  void ana_pencereyi_ac(GtkApplication* uygulama);
  void ana_pencereyi_one_getir();
  // The main window is gone: every other window closes and the application ends.
  void ana_pencere_kapandi();

  void olay_gonder(const std::string& ad, const Json& yuk) override;
  Sonuc<void> sistem_ac(const std::string& hedef) override;
  std::optional<std::filesystem::path> onbellek_klasoru() override;
  std::optional<Sonuc<void>> pencereyi_one_getir(const std::string& etiket) override;
  Sonuc<void> oyun_penceresi_ac(const OyunPenceresi& pencere) override;
  void is_bitti_bildir(const std::string& oyun, const std::string& baslik,
                       const std::string& metin) override;

 private:
  // The application action "oyun-sec" (a game id) behind the notices.
  void secim_eylemini_ekle();

  KabukKomutlari kendi_;
  std::unique_ptr<GtkKoprusu> kopru_;
  Pencereler pencereler_;               // main thread
  GtkApplication* uygulama_ = nullptr;  // main thread
};

}  // namespace oskan::kabuk
