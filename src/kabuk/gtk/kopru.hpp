#pragma once
// The bridge on WebKitGTK: the page's calls arrive on the main thread through one WebKit
// message handler of the launcher's web view, answers go back as the handler's replies, and
// events are delivered by running a script in the page. The routing and the event queue are
// the shared bridge's.
#include <webkit2/webkit2.h>

#include "kabuk/ortak/kopru.hpp"

namespace oskan::kabuk {

class GtkKoprusu final : public Kopru {
 public:
  // `tablo` and `kabuk` outlive the bridge. No GTK call is made here.
  GtkKoprusu(Kabuk& kabuk, KomutTablosu& tablo, KabukKomutlari kendi_komutlari);

  // Main thread: gives the launcher's web view the bridge (its user content manager gets the
  // message handler and the bridge script). Only this one web view is ever bridged.
  void bagla(WebKitWebView* sayfa);

 private:
  static gboolean ileti_alindi(WebKitUserContentManager*, JSCValue* deger,
                               WebKitScriptMessageReply* yanit, gpointer kopru);
  static void yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer kopru);
  bool sayfa_gosteriliyor() override;
  void betik_calistir(const std::string& betik) override;

  WebKitWebView* sayfa_ = nullptr;
};

}  // namespace oskan::kabuk
