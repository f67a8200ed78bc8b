#pragma once
// The core's Kabuk on GTK and WebKitGTK: events to the page, the system opener, the cache
// folder, and the windows and notices of the shared registry made of GTK windows and
// GNotifications. Its Kabuk methods may be called from any thread; window work is carried to
// the main thread and waited for.
#include <gtk/gtk.h>

#include <memory>

#include "kabuk/gtk/kopru.hpp"
#include "kabuk/ortak/pencereler.hpp"

namespace oskan::kabuk {

class GtkKabugu final : public PencereliKabuk<GtkWindow*> {
 public:
  // No GTK call is made until the main loop runs.
  explicit GtkKabugu(KabukKomutlari kendi_komutlari);

  // Before the main loop: the table that the page's commands go to.
  void tabloyu_bagla(KomutTablosu& tablo);

  // Main thread: every start of the application, the first included.
  void ana_pencereyi_ac(GtkApplication* uygulama);

  void olay_gonder(const std::string& ad, const Json& yuk) override;
  Sonuc<void> sistem_ac(const std::string& hedef) override;
  std::optional<std::filesystem::path> onbellek_klasoru() override;

 private:
  GtkWindow* ana_pencere_olustur() override;
  GtkWindow* oyun_penceresi_olustur(const OyunPenceresi& oyun) override;
  void one_getir(GtkWindow* pencere) override;
  void kapat(GtkWindow* pencere) override;
  bool etkin_mi(GtkWindow* pencere) override;
  void bildir(const IsBildirimi& bildirim) override;
  void uygulamayi_bitir() override;

  // The registry hears of the window's end.
  GtkWindow* izle(GtkWindow* pencere);
  // The application action "oyun-sec" (a game id) behind the notices.
  void secim_eylemini_ekle();

  KabukKomutlari kendi_;
  std::unique_ptr<GtkKoprusu> kopru_;
  GtkApplication* uygulama_ = nullptr;  // main thread
};

}  // namespace oskan::kabuk
