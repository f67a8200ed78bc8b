#pragma once
// What the core needs from the window system. The GTK backend and the headless driver each
// implement it; the commands never see more than this.
#include <filesystem>
#include <optional>
#include <string>

#include "temel/json.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

// A browser game's window, as oyna asks for it.
struct OyunPenceresi {
  std::string etiket;  // "oyun-" + game id
  std::string adres;   // the game's https address, already parsed and checked
  std::string baslik;
  std::string ev_sahibi;  // home host for the navigation guard
};

class Kabuk {
 public:
  virtual ~Kabuk() = default;

  // Sends an event with its payload to the page. Callable from any thread.
  virtual void olay_gonder(const std::string& ad, const Json& yuk) = 0;

  // Hands a path or address to the system's default handler. The failure is worded for the
  // player. A window backend never holds its event loop for it: it may answer the page's
  // call later, once the handler's outcome is known.
  virtual Sonuc<void> sistem_ac(const std::string& hedef) = 0;

  // The per-user cache folder the platform names, or none.
  virtual std::optional<std::filesystem::path> onbellek_klasoru() = 0;

  // Brings an open window forward (restore, show, focus). None when no window has the label;
  // otherwise the outcome of giving it focus.
  virtual std::optional<Sonuc<void>> pencereyi_one_getir(const std::string& etiket) = 0;

  // Opens a browser game's window; the failure is the shell's own text.
  virtual Sonuc<void> oyun_penceresi_ac(const OyunPenceresi& pencere) = 0;

  // A job of the game `oyun` has ended. While the main window is not in front the shell tells
  // the player with a desktop notice (title: the game's name, body: the outcome), a click on
  // which brings the window forward with the game selected; otherwise it does nothing.
  virtual void is_bitti_bildir(const std::string& oyun, const std::string& baslik,
                               const std::string& metin) = 0;
};

}  // namespace oskan
