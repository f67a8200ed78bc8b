#include "kabuk/gtk/kopru.hpp"

#include <cstdio>
#include <utility>

#include "kabuk/gtk/ana_is.hpp"
#include "kabuk/gtk/sayfa_semasi.hpp"
#include "kabuk/gtk/varliklar.hpp"

namespace oskan::kabuk {

namespace {

constexpr const char* kIsleyici = "oskan";

// Gives one answer to the page. Main thread only: the reply and its value are WebKit objects.
void cevabi_ver(WebKitScriptMessageReply* yanit, JSCContext* baglam, const Cevap& cevap) {
  ana_is_parcacigi_sart();
  if (cevap.tur != Cevap::Tur::deger) {
    webkit_script_message_reply_return_error_message(yanit, cevap.metin.c_str());
    return;
  }
  std::string metin = json_yaz(cevap.deger);
  JSCValue* deger = jsc_value_new_from_json(baglam, metin.c_str());
  if (!deger) deger = jsc_value_new_null(baglam);
  webkit_script_message_reply_return_value(yanit, deger);
  g_object_unref(deger);
}

// The answer callback of one call. The command may call it on any thread; the answer is
// always given on the main thread, and the WebKit objects are released there.
CevapIsleyici cevaplayici(WebKitScriptMessageReply* yanit, JSCContext* baglam) {
  struct Tutulan {
    WebKitScriptMessageReply* yanit;
    JSCContext* baglam;
  };
  Tutulan t{webkit_script_message_reply_ref(yanit), JSC_CONTEXT(g_object_ref(baglam))};
  return [t](Cevap cevap) {
    auto ver = [t, cevap = std::move(cevap)] {
      cevabi_ver(t.yanit, t.baglam, cevap);
      webkit_script_message_reply_unref(t.yanit);
      g_object_unref(t.baglam);
    };
    if (ana_is_parcaciginda_mi()) {
      ver();
    } else {
      ana_is_parcacigina_gonder(std::move(ver));
    }
  };
}

std::string js_metni(const std::string& s) { return json_yaz(Json(s)); }

}  // namespace

Kopru::Kopru(Kabuk& kabuk, KomutTablosu& tablo, KabukKomutlari kendi_komutlari)
    : kabuk_(kabuk),
      tablo_(tablo),
      kendi_(std::move(kendi_komutlari)),
      hazir_bildir_(g_getenv("OSKAN_DENEME") != nullptr) {
  if (const char* secici = g_getenv("OSKAN_OLCUM_SECICI"); secici && *secici) olcum_ = secici;
}

void Kopru::bagla(WebKitWebView* sayfa) {
  ana_is_parcacigi_sart();
  sayfa_ = sayfa;
  WebKitUserContentManager* icerik = webkit_web_view_get_user_content_manager(sayfa);
  webkit_user_content_manager_register_script_message_handler_with_reply(icerik, kIsleyici,
                                                                         nullptr);
  g_signal_connect(icerik, "script-message-with-reply-received::oskan", G_CALLBACK(ileti_geldi),
                   this);

  // Top frame only, and only on the launcher's own page.
  GBytes* betik = kabuk_dosyasi("kopru.js");
  std::string kaynak(static_cast<const char*>(g_bytes_get_data(betik, nullptr)),
                     g_bytes_get_size(betik));
  g_bytes_unref(betik);
  std::string desen = std::string(kSayfaKoku) + "*";
  const char* izinli[] = {desen.c_str(), nullptr};
  WebKitUserScript* kullanici_betigi = webkit_user_script_new(
      kaynak.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izinli, nullptr);
  webkit_user_content_manager_add_script(icerik, kullanici_betigi);
  webkit_user_script_unref(kullanici_betigi);

  if (olcum_) {
    // Measuring start-up (bench/pencere.sh): the page posts "olcum" once an element matching
    // the selector is in the document and a frame holding it has been drawn.
    std::string olcum = "(() => { const secici = " + js_metni(*olcum_) + R"(;
      const bildir = () => requestAnimationFrame(() => requestAnimationFrame(
        () => window.webkit.messageHandlers.oskan.postMessage({ tur: 'olcum' })));
      const bak = () => document.querySelector(secici) !== null;
      document.addEventListener('DOMContentLoaded', () => {
        if (bak()) return bildir();
        const izle = new MutationObserver(() => { if (bak()) { izle.disconnect(); bildir(); } });
        izle.observe(document.documentElement, { childList: true, subtree: true });
      });
    })();)";
    WebKitUserScript* olcum_betigi = webkit_user_script_new(
        olcum.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izinli, nullptr);
    webkit_user_content_manager_add_script(icerik, olcum_betigi);
    webkit_user_script_unref(olcum_betigi);
  }

  g_signal_connect(sayfa, "load-changed", G_CALLBACK(yukleme_degisti), this);
}

gboolean Kopru::ileti_geldi(WebKitUserContentManager*, JSCValue* deger,
                            WebKitScriptMessageReply* yanit, gpointer veri) {
  auto* k = static_cast<Kopru*>(veri);
  ana_is_parcacigi_sart();
  CevapIsleyici cevapla = cevaplayici(yanit, jsc_value_get_context(deger));

  // The handler exists only in the launcher's web view (game windows have a content manager
  // of their own), but any document loaded there could post to it: only the launcher's own
  // page is answered. Frames of other origins cannot be loaded into that page: its policy
  // allows frames from 'self' only.
  if (!sayfa_adresi_mi(webkit_web_view_get_uri(k->sayfa_))) {
    cevapla(Cevap::reddet("bridge: refused, the caller is not the launcher's page"));
    return TRUE;
  }
  char* metin = jsc_value_to_json(deger, 0);
  auto belge = json_oku(metin ? metin : "");
  g_free(metin);
  if (!belge || !belge->deger.is_object()) {
    cevapla(Cevap::reddet("bridge: malformed message"));
    return TRUE;
  }
  k->ileti(belge->deger, std::move(cevapla));
  return TRUE;
}

void Kopru::ileti(const Json& ileti, CevapIsleyici cevapla) {
  auto metin = [&](const char* ad) -> const std::string* {
    auto it = ileti.find(ad);
    return it != ileti.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* tur = metin("tur");
  if (tur && *tur == "cagir") {
    const std::string* komut = metin("komut");
    if (!komut) return cevapla(Cevap::reddet("bridge: command name must be a string"));
    auto arg = ileti.find("argumanlar");
    const Json argumanlar = arg != ileti.end() ? *arg : Json::object();
    auto acilis = std::make_shared<std::shared_ptr<Acilis>>();
    CevapIsleyici cevap = [acilis, cevapla = std::move(cevapla)](Cevap c) {
      // Only a command that answers on the main thread, while it is being called, can have
      // handed something to the opener (cevabi_acilisa_bagla).
      if (ana_is_parcaciginda_mi() && *acilis && c.tur == Cevap::Tur::deger) {
        return (*acilis)->bitince([cevapla, c](const Sonuc<void>& s) {
          cevapla(s ? c : Cevap::basarisiz(s.hata()));
        });
      }
      cevapla(std::move(c));
    };
    auto onceki = std::exchange(suren_cagri_, acilis);
    if (auto kendi = kendi_.find(*komut); kendi != kendi_.end()) {
      kendi->second(kabuk_, argumanlar, std::move(cevap));
    } else {
      tablo_.cagir(*komut, argumanlar, std::move(cevap));
    }
    suren_cagri_ = std::move(onceki);
    return;
  }
  if (tur && *tur == "dinle") {
    const std::string* olay = metin("olay");
    if (!olay) return cevapla(Cevap::reddet("bridge: event name must be a string"));
    cevapla(Cevap::basari(nullptr));
    return dinle(*olay);
  }
  if (tur && *tur == "olcum" && olcum_) {
    std::fputs("kütüphane çizildi\n", stderr);
    std::fflush(stderr);
    return cevapla(Cevap::basari(nullptr));
  }
  if (tur && *tur == "surukle") {
    if (surukle_) surukle_();
    return cevapla(Cevap::basari(nullptr));
  }
  cevapla(Cevap::reddet("bridge: unknown message"));
}

bool Kopru::cevabi_acilisa_bagla(std::shared_ptr<Acilis> acilis) {
  ana_is_parcacigi_sart();
  if (!suren_cagri_) return false;
  *suren_cagri_ = std::move(acilis);
  return true;
}

void Kopru::dinle(const std::string& olay) {
  ana_is_parcacigi_sart();
  if (!dinlenen_.insert(olay).second) return;
  if (hazir_bildir_ && olay == "is") {
    std::fputs("sayfa hazır\n", stderr);
    std::fflush(stderr);
  }
  bosalt();
}

void Kopru::yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer veri) {
  // A new document has replaced the old one: it hears nothing until it listens itself.
  if (olay == WEBKIT_LOAD_COMMITTED) static_cast<Kopru*>(veri)->dinlenen_.clear();
}

void Kopru::olay_gonder(const std::string& ad, const Json& yuk) {
  std::string metin = json_yaz(yuk);
  {
    std::lock_guard k(kilit_);
    gelen_.push_back({ad, std::move(metin)});
    if (bosaltma_sirada_) return;
    bosaltma_sirada_ = true;
  }
  ana_is_parcacigina_gonder([this] { bosalt(); });
}

void Kopru::bosalt() {
  ana_is_parcacigi_sart();
  {
    std::lock_guard k(kilit_);
    for (auto& o : gelen_) bekleyen_.push_back(std::move(o));
    gelen_.clear();
    bosaltma_sirada_ = false;
  }
  if (!sayfa_ || dinlenen_.empty() || !sayfa_adresi_mi(webkit_web_view_get_uri(sayfa_))) return;
  std::deque<Olay> kalan;
  for (auto& o : bekleyen_) {
    if (!dinlenen_.count(o.ad)) {
      kalan.push_back(std::move(o));
      continue;
    }
    std::string betik = "window.__OSKAN__.__ulas(" + js_metni(o.ad) + "," + o.yuk + ");";
    webkit_web_view_evaluate_javascript(sayfa_, betik.c_str(), static_cast<gssize>(betik.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  bekleyen_ = std::move(kalan);
}

}  // namespace oskan::kabuk
