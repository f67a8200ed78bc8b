#include "kabuk/gtk/gtk_kabugu.hpp"

#include <vector>

#include "kabuk/gtk/ana_is.hpp"
#include "kabuk/gtk/ana_pencere.hpp"
#include "kabuk/gtk/oyun_penceresi.hpp"
#include "kabuk/ortak/acilis.hpp"
#include "temel/acici.hpp"
#include "temel/klasorler.hpp"

namespace oskan::kabuk {

namespace {

constexpr const char* kAnaEtiket = "main";
// A click on a job's notice: the window forward, the game selected on the page.
constexpr const char* kSecEylemi = "app.oyun-sec";

// The navigation guard hands addresses over from the main thread; the opener's failure is
// ignored there.
void tarayicida_ac(const std::string& adres) {
  (void)sistem_acici_baslat(adres);
}

}  // namespace

GtkKabugu::GtkKabugu(KabukKomutlari kendi_komutlari) : kendi_(std::move(kendi_komutlari)) {}

void GtkKabugu::tabloyu_bagla(KomutTablosu& tablo) {
  kopru_ = std::make_unique<GtkKoprusu>(*this, tablo, kendi_);
}

void GtkKabugu::ana_pencereyi_ac(GtkApplication* uygulama) {
  ana_is_parcacigi_sart();
  if (!uygulama_) {
    uygulama_ = uygulama;
    secim_eylemini_ekle();
  }
  if (GtkWindow* ana = pencereler_.bul(kAnaEtiket)) return Pencereler::one_getir(ana);
  GtkWindow* ana = ana_pencere_olustur(uygulama, *kopru_);
  pencereler_.ekle(kAnaEtiket, ana);
  g_signal_connect(ana, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer kabuk) {
                     static_cast<GtkKabugu*>(kabuk)->ana_pencere_kapandi();
                   }),
                   this);
}

void GtkKabugu::ana_pencere_kapandi() {
  ana_is_parcacigi_sart();
  // Closing the launcher's window ends the launcher, and its game windows go with it: a
  // game window left behind would keep the process, and with it the single-instance claim,
  // alive without a launcher to show.
  for (GtkWindow* pencere : pencereler_.hepsi()) gtk_widget_destroy(GTK_WIDGET(pencere));
  if (uygulama_) g_application_quit(G_APPLICATION(uygulama_));
}

void GtkKabugu::ana_pencereyi_one_getir() {
  ana_is_parcacigi_sart();
  if (GtkWindow* ana = pencereler_.bul(kAnaEtiket)) Pencereler::one_getir(ana);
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

std::optional<Sonuc<void>> GtkKabugu::pencereyi_one_getir(const std::string& etiket) {
  return ana_is_parcaciginda_bekle([&]() -> std::optional<Sonuc<void>> {
    GtkWindow* pencere = pencereler_.bul(etiket);
    if (!pencere) return std::nullopt;
    // GTK reports no failure for any of the three steps.
    Pencereler::one_getir(pencere);
    return Sonuc<void>{};
  });
}

Sonuc<void> GtkKabugu::oyun_penceresi_ac(const OyunPenceresi& oyun) {
  return ana_is_parcaciginda_bekle([&]() -> Sonuc<void> {
    if (!uygulama_) return Hata{"launcher penceresi henüz açılmadı"};
    // Two starts of the same game may race here: the second finds the first's window.
    if (GtkWindow* acik = pencereler_.bul(oyun.etiket)) {
      Pencereler::one_getir(acik);
      return {};
    }
    pencereler_.ekle(oyun.etiket, oyun_penceresi_olustur(uygulama_, oyun, tarayicida_ac));
    return {};
  });
}

void GtkKabugu::is_bitti_bildir(const std::string& oyun, const std::string& baslik,
                                const std::string& metin) {
  ana_is_parcacigina_gonder([this, oyun, baslik, metin] {
    GtkWindow* ana = pencereler_.bul(kAnaEtiket);
    if (!uygulama_ || !ana || gtk_window_is_active(ana)) return;
    GNotification* bildirim = g_notification_new(baslik.c_str());
    // The notification service may read the body as markup (the summary is plain text to
    // it): a game's name or a message with "<" or "&" in it is shown as written.
    gchar* duz_metin = g_markup_escape_text(metin.c_str(), -1);
    g_notification_set_body(bildirim, duz_metin);
    g_free(duz_metin);
    // The launcher's icon, as its desktop entry names it.
    GIcon* ikon = g_themed_icon_new_with_default_fallbacks("oskan-client");
    g_notification_set_icon(bildirim, ikon);
    g_object_unref(ikon);
    g_notification_set_default_action_and_target(bildirim, kSecEylemi, "s", oyun.c_str());
    // One notice per game: a later end replaces the earlier one.
    g_application_send_notification(G_APPLICATION(uygulama_), ("is-" + oyun).c_str(), bildirim);
    g_object_unref(bildirim);
  });
}

void GtkKabugu::secim_eylemini_ekle() {
  GSimpleAction* eylem = g_simple_action_new("oyun-sec", G_VARIANT_TYPE_STRING);
  g_signal_connect(eylem, "activate",
                   G_CALLBACK(+[](GSimpleAction*, GVariant* oyun, gpointer kabuk) {
                     auto* k = static_cast<GtkKabugu*>(kabuk);
                     k->ana_pencereyi_one_getir();
                     k->olay_gonder("sec", Json{{"oyun", g_variant_get_string(oyun, nullptr)}});
                   }),
                   this);
  g_action_map_add_action(G_ACTION_MAP(uygulama_), G_ACTION(eylem));
  g_object_unref(eylem);
}

}  // namespace oskan::kabuk
