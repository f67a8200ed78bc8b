#pragma once
// The shell's folder picker, the bridge command kabuk_klasor_sec: its arguments and answer.
// The backend shows the platform's folder chooser.
#include <functional>
#include <optional>
#include <string>

#include "kabuk/ortak/kabuk_komutlari.hpp"

namespace oskan::kabuk {

inline constexpr const char* kKlasorSecKomutu = "kabuk_klasor_sec";

// What the page asked the chooser to look like.
struct KlasorSecimi {
  std::string baslik;                    // the chooser's title; empty for none
  std::optional<std::string> baslangic;  // the folder it opens in
};

// Shows the chooser over the active window, modal, for one folder; answers the chosen
// folder's path, or none when the user cancels. Called on the main thread; `bitti` is called
// once, later, on the main thread.
using KlasorSecici = std::function<void(const KlasorSecimi& secim,
                                        std::function<void(std::optional<std::string>)> bitti)>;

// The command, with arguments {options: {directory: true, multiple: false, title,
// defaultPath}}; all optional, but `directory` and `multiple` cannot ask for anything else
// than one folder. Refused arguments are answered with a refusal and show nothing. Answers
// the chosen path, or null when the user cancels.
KabukKomutu klasor_secici_komutu(KlasorSecici goster);

}  // namespace oskan::kabuk
