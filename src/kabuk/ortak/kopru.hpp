#pragma once
// The bridge between the launcher's page and the native side, apart from the web view: the
// page's messages routed to the shell's own commands or to the command table, answers carried
// to the main thread, and events from any thread held until the page listens for them, then
// delivered in order. A window backend derives from it and gives it the page.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "kabuk/ortak/acilis.hpp"
#include "kabuk/ortak/ana_dongu.hpp"
#include "kabuk/ortak/kabuk_komutlari.hpp"

namespace oskan::kabuk {

class Kopru {
 public:
  // `dongu`, `kabuk` and `tablo` outlive the bridge. Reads the test hooks OSKAN_DENEME and
  // OSKAN_OLCUM_SECICI.
  Kopru(AnaDongu& dongu, Kabuk& kabuk, KomutTablosu& tablo, KabukKomutlari kendi_komutlari);
  Kopru(const Kopru&) = delete;
  Kopru& operator=(const Kopru&) = delete;
  virtual ~Kopru() = default;

  // Main thread: one message posted by a document of the bridged view, as JSON text.
  // `sayfadan` says whether that document is the launcher's own page; no other is answered
  // anything but a refusal. `ver` gives one answer to the page and is called exactly once, on
  // the main thread, whichever thread the command answers on.
  void ileti_geldi(bool sayfadan, std::string_view metin, std::function<void(const Cevap&)> ver);

  // Main thread: a new document has replaced the old one; it hears nothing until it listens.
  void yeni_belge();

  // Main thread: what a press on a drag region of the page does.
  void surukle_isleyicisi(std::function<void()> isleyici) { surukle_ = std::move(isleyici); }

  // Main thread. While a call of the page runs on the main thread, its answer is held until
  // `acilis` ends: a failure of the opener replaces a successful answer. The window goes on
  // meanwhile. Returns false outside such a call (nothing is held).
  bool cevabi_acilisa_bagla(std::shared_ptr<Acilis> acilis);

  // Any thread.
  void olay_gonder(const std::string& ad, const Json& yuk);

  // With OSKAN_OLCUM_SECICI (measuring start-up, bench/pencere.sh): a script for the page's
  // document start that posts "olcum" once an element matching the selector is in the
  // document and a frame holding it has been drawn; the bridge then says "kütüphane çizildi"
  // on stderr. None without the variable.
  std::optional<std::string> olcum_betigi() const;

 protected:
  // Main thread: whether the bridged view shows the launcher's own page now.
  virtual bool sayfa_gosteriliyor() = 0;
  // Main thread: runs `betik` in the launcher's page; its value is not wanted.
  virtual void betik_calistir(const std::string& betik) = 0;

 private:
  struct Olay {
    std::string ad;
    std::string yuk;  // JSON text
  };

  void ileti(const Json& ileti, CevapIsleyici cevapla);
  void dinle(const std::string& olay);
  void bosalt();

  AnaDongu& dongu_;
  Kabuk& kabuk_;
  KomutTablosu& tablo_;
  KabukKomutlari kendi_;
  std::function<void()> surukle_;
  // Main thread: where the call now running on the main thread keeps the opening its answer
  // waits for; empty between calls.
  std::shared_ptr<std::shared_ptr<Acilis>> suren_cagri_;
  bool hazir_bildir_;  // OSKAN_DENEME: say "sayfa hazır" on stderr when the page listens
  std::optional<std::string> olcum_;  // OSKAN_OLCUM_SECICI

  std::mutex kilit_;
  std::deque<Olay> gelen_;        // guarded by kilit_
  bool bosaltma_sirada_ = false;  // guarded by kilit_

  std::deque<Olay> bekleyen_;       // main thread: events the page does not hear yet
  std::set<std::string> dinlenen_;  // main thread: events the current page listens to
};

}  // namespace oskan::kabuk
