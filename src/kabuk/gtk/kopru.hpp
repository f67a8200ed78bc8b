#pragma once
// The bridge between the launcher's page and the native side. The page's calls arrive on the
// main thread through one WebKit message handler and go to the shell's own commands or to the
// command table; answers go back on the main thread. Events from any thread are held until
// the page listens for them, then delivered in order.
#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "kabuk/gtk/acilis.hpp"
#include "kabuk/gtk/kabuk_komutlari.hpp"

namespace oskan::kabuk {

class Kopru {
 public:
  // `tablo` and `kabuk` outlive the bridge. No GTK call is made here.
  Kopru(Kabuk& kabuk, KomutTablosu& tablo, KabukKomutlari kendi_komutlari);
  Kopru(const Kopru&) = delete;
  Kopru& operator=(const Kopru&) = delete;

  // Main thread: gives the launcher's web view the bridge (its user content manager gets the
  // message handler and the bridge script). Only this one web view is ever bridged.
  void bagla(WebKitWebView* sayfa);

  // Main thread: what a press on a drag region of the page does.
  void surukle_isleyicisi(std::function<void()> isleyici) { surukle_ = std::move(isleyici); }

  // Main thread. While a call of the page runs on the main thread, its answer is held until
  // `acilis` ends: a failure of the opener replaces a successful answer. The window goes on
  // meanwhile. Returns false outside such a call (nothing is held).
  bool cevabi_acilisa_bagla(std::shared_ptr<Acilis> acilis);

  // Any thread.
  void olay_gonder(const std::string& ad, const Json& yuk);

 private:
  struct Olay {
    std::string ad;
    std::string yuk;  // JSON text
  };

  static gboolean ileti_geldi(WebKitUserContentManager*, JSCValue* deger,
                              WebKitScriptMessageReply* yanit, gpointer kopru);
  static void yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer kopru);
  void ileti(const Json& ileti, CevapIsleyici yanit);
  void dinle(const std::string& olay);
  void bosalt();

  Kabuk& kabuk_;
  KomutTablosu& tablo_;
  KabukKomutlari kendi_;
  std::function<void()> surukle_;
  // Main thread: where the call now running on the main thread keeps the opening its answer
  // waits for; empty between calls.
  std::shared_ptr<std::shared_ptr<Acilis>> suren_cagri_;
  WebKitWebView* sayfa_ = nullptr;
  bool hazir_bildir_;  // OSKAN_DENEME: say "sayfa hazır" on stderr when the page listens
  // OSKAN_OLCUM_SECICI: say "kütüphane çizildi" on stderr once the page has drawn an element
  // matching this CSS selector.
  std::optional<std::string> olcum_;

  std::mutex kilit_;
  std::deque<Olay> gelen_;      // guarded by kilit_
  bool bosaltma_sirada_ = false;  // guarded by kilit_

  std::deque<Olay> bekleyen_;      // main thread: events the page does not hear yet
  std::set<std::string> dinlenen_;  // main thread: events the current page listens to
};

}  // namespace oskan::kabuk
