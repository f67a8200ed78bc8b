#include "kabuk/gtk/gtk_kabugu.hpp"

#include "kabuk/gtk/ana_is.hpp"
#include "kabuk/gtk/ana_pencere.hpp"
#include "kabuk/gtk/oyun_penceresi.hpp"
#include "kabuk/ortak/acilis.hpp"
#include "temel/acici.hpp"
#include "temel/klasorler.hpp"

namespace oskan::kabuk {

namespace {

// A click on a job's notice: the window forward, the game selected on the page.
constexpr const char* kSecEylemi = "app.oyun-sec";

// The navigation guard hands addresses over from the main thread; the opener's failure is
// ignored there.
void tarayicida_ac(const std::string& adres) {
  (void)sistem_acici_baslat(adres);
}

}  // namespace

GtkKabugu::GtkKabugu(KabukKomutlari kendi_komutlari)
    : PencereliKabuk(ana_dongu()), kendi_(std::move(kendi_komutlari)) {}

void GtkKabugu::tabloyu_bagla(KomutTablosu& tablo) {
  kopru_ = std::make_unique<GtkKoprusu>(*this, tablo, kendi_);
}

void GtkKabugu::ana_pencereyi_ac(GtkApplication* uygulama) {
  ana_is_parcacigi_sart();
  if (!uygulama_) {
    uygulama_ = uygulama;
    secim_eylemini_ekle();
  }
  PencereliKabuk::ana_pencereyi_ac();
}

void GtkKabugu::olay_gonder(const std::string& ad, const Json& yuk) {
  if (kopru_) kopru_->olay_gonder(ad, yuk);
}

Sonuc<void> GtkKabugu::sistem_ac(const std::string& hedef) {
  return sistemde_ac(ana_dongu(), kopru_.get(), hedef);
}

std::optional<std::filesystem::path> GtkKabugu::onbellek_klasoru() {
  return platform_onbellek_klasoru();
}

GtkWindow* GtkKabugu::ana_pencere_olustur() {
  return izle(kabuk::ana_pencere_olustur(uygulama_, *kopru_));
}

GtkWindow* GtkKabugu::oyun_penceresi_olustur(const OyunPenceresi& oyun) {
  return izle(kabuk::oyun_penceresi_olustur(uygulama_, oyun, tarayicida_ac));
}

void GtkKabugu::one_getir(GtkWindow* pencere) {
  // Each step is tried whatever the others did.
  gtk_window_deiconify(pencere);
  gtk_widget_show(GTK_WIDGET(pencere));
  gtk_window_present(pencere);
}

void GtkKabugu::kapat(GtkWindow* pencere) {
  gtk_widget_destroy(GTK_WIDGET(pencere));
}

bool GtkKabugu::etkin_mi(GtkWindow* pencere) {
  return gtk_window_is_active(pencere);
}

void GtkKabugu::bildir(const IsBildirimi& b) {
  GNotification* bildirim = g_notification_new(b.baslik.c_str());
  // The notification service may read the body as markup (the summary is plain text to it):
  // a game's name or a message with "<" or "&" in it is shown as written.
  gchar* duz_metin = g_markup_escape_text(b.metin.c_str(), -1);
  g_notification_set_body(bildirim, duz_metin);
  g_free(duz_metin);
  // The launcher's icon, as its desktop entry names it.
  GIcon* ikon = g_themed_icon_new_with_default_fallbacks("oskan-client");
  g_notification_set_icon(bildirim, ikon);
  g_object_unref(ikon);
  g_notification_set_default_action_and_target(bildirim, kSecEylemi, "s", b.oyun.c_str());
  g_application_send_notification(G_APPLICATION(uygulama_), b.kimlik.c_str(), bildirim);
  g_object_unref(bildirim);
}

void GtkKabugu::uygulamayi_bitir() {
  if (uygulama_) g_application_quit(G_APPLICATION(uygulama_));
}

GtkWindow* GtkKabugu::izle(GtkWindow* pencere) {
  g_signal_connect(pencere, "destroy", G_CALLBACK(+[](GtkWidget* w, gpointer kabuk) {
                     static_cast<GtkKabugu*>(kabuk)->pencere_kapandi(GTK_WINDOW(w));
                   }),
                   this);
  return pencere;
}

void GtkKabugu::secim_eylemini_ekle() {
  GSimpleAction* eylem = g_simple_action_new("oyun-sec", G_VARIANT_TYPE_STRING);
  g_signal_connect(
      eylem, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant* oyun, gpointer kabuk) {
        static_cast<GtkKabugu*>(kabuk)->bildirime_tiklandi(g_variant_get_string(oyun, nullptr));
      }),
      this);
  g_action_map_add_action(G_ACTION_MAP(uygulama_), G_ACTION(eylem));
  g_object_unref(eylem);
}

}  // namespace oskan::kabuk
