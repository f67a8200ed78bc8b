/*
 * Connects the launcher's web view to the shared Kopru. A script message handler named "oskan"
 * receives the page's messages with replies, turns them into JSON text and passes them to
 * Kopru::ileti_geldi, along with a callback that answers later on the main thread. The bridge
 * script and an optional measuring script are injected at document start, in the top frame of the
 * launcher's page only. Each committed load starts a new document for Kopru. Scripts sent the
 * other way are evaluated in the view without waiting for a result.
 */
#include "kabuk/gtk/kopru.hpp"

#include <string>

#include "kabuk/gtk/ana_is.hpp"
#include "kabuk/gtk/sayfa_semasi.hpp"
#include "kabuk/gtk/varliklar.hpp"

namespace oskan::kabuk {

namespace {

constexpr const char* kIsleyici = "oskan";

// Gives one answer to the page and releases the WebKit objects. Main thread only.
void cevabi_ver(WebKitScriptMessageReply* yanit, JSCContext* baglam, const Cevap& cevap) {
  ana_is_parcacigi_sart();
  if (cevap.tur != Cevap::Tur::deger) {
    webkit_script_message_reply_return_error_message(yanit, cevap.metin.c_str());
  } else {
    std::string metin = json_yaz(cevap.deger);
    JSCValue* deger = jsc_value_new_from_json(baglam, metin.c_str());
    // If the JSON text does not parse back into a value, the page gets null rather than no answer.
    if (!deger) deger = jsc_value_new_null(baglam);
    webkit_script_message_reply_return_value(yanit, deger);
    g_object_unref(deger);
  }
  // These release the references that ileti_alindi took on the reply and the context.
  webkit_script_message_reply_unref(yanit);
  g_object_unref(baglam);
}

// Adds the script to the content manager: top frame only, and only on the launcher's page.
void betik_ekle(WebKitUserContentManager* icerik, const std::string& kaynak) {
  // Appending "*" turns the allow list into a prefix match on the page's root.
  std::string desen = std::string(kSayfaKoku) + "*";
  const char* izinli[] = {desen.c_str(), nullptr};
  WebKitUserScript* betik =
      webkit_user_script_new(kaynak.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izinli, nullptr);
  webkit_user_content_manager_add_script(icerik, betik);
  webkit_user_script_unref(betik);
}

}  // namespace

GtkKoprusu::GtkKoprusu(Kabuk& kabuk, KomutTablosu& tablo, KabukKomutlari kendi_komutlari)
    : Kopru(ana_dongu(), kabuk, tablo, std::move(kendi_komutlari)) {}

void GtkKoprusu::bagla(WebKitWebView* sayfa) {
  ana_is_parcacigi_sart();
  sayfa_ = sayfa;
  WebKitUserContentManager* icerik = webkit_web_view_get_user_content_manager(sayfa);
  webkit_user_content_manager_register_script_message_handler_with_reply(icerik, kIsleyici,
                                                                         nullptr);
  g_signal_connect(icerik, "script-message-with-reply-received::oskan", G_CALLBACK(ileti_alindi),
                   this);

  betik_ekle(icerik, kabuk_metni("kopru.js"));
  if (auto olcum = olcum_betigi()) betik_ekle(icerik, *olcum);

  g_signal_connect(sayfa, "load-changed", G_CALLBACK(yukleme_degisti), this);
}

gboolean GtkKoprusu::ileti_alindi(WebKitUserContentManager*, JSCValue* deger,
                                  WebKitScriptMessageReply* yanit, gpointer veri) {
  auto* k = static_cast<GtkKoprusu*>(veri);
  ana_is_parcacigi_sart();
  // The handler exists only in the launcher's web view (game windows have a content manager
  // of their own); the document that posted is the one the view shows.
  WebKitScriptMessageReply* tutulan_yanit = webkit_script_message_reply_ref(yanit);
  // The reply and the JS context are both referenced so they stay valid until the answer, which
  // may come after this handler returns.
  JSCContext* baglam = JSC_CONTEXT(g_object_ref(jsc_value_get_context(deger)));
  // A value that cannot be turned into JSON gives null here, and it is passed on as empty text.
  char* metin = jsc_value_to_json(deger, 0);
  k->Kopru::ileti_geldi(
      k->sayfa_gosteriliyor(), metin ? metin : "",
      [tutulan_yanit, baglam](const Cevap& cevap) { cevabi_ver(tutulan_yanit, baglam, cevap); });
  g_free(metin);
  // TRUE tells WebKit that the reply is handled here, so WebKit does not answer it on its own.
  return TRUE;
}

void GtkKoprusu::yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer veri) {
  if (olay == WEBKIT_LOAD_COMMITTED) static_cast<GtkKoprusu*>(veri)->yeni_belge();
}

bool GtkKoprusu::sayfa_gosteriliyor() {
  return sayfa_ && sayfa_adresi_mi(webkit_web_view_get_uri(sayfa_));
}

void GtkKoprusu::betik_calistir(const std::string& betik) {
  webkit_web_view_evaluate_javascript(sayfa_, betik.c_str(), static_cast<gssize>(betik.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace oskan::kabuk
