#pragma once
// Addresses of browser games: parsing, the home host, and the navigation guard that keeps a
// game window on its game's site.
#include <optional>
#include <string>
#include <string_view>

namespace oskan {

struct CozulmusAdres {
  std::string sema;                // lower case
  std::string ev;                  // host, lower case; empty when the address has none
  std::optional<int> port;         // when the address names one
  std::optional<std::string> yol;  // percent-decoded; none when it does not decode
};

// Parses an absolute URL; none when it does not parse.
std::optional<CozulmusAdres> adres_coz(std::string_view adres);

// The host with every leading "www." removed.
std::string ev_sahibi(std::string_view host);

enum class GezinmeKarari {
  izin,           // the window follows the navigation
  reddet,         // nothing happens
  tarayicida_ac,  // the window stays; the address goes to the system opener
};

// The decision for a navigation of a game window whose home host is `ev` to `hedef`.
GezinmeKarari gezinme_karari(std::string_view ev, std::string_view hedef);

}  // namespace oskan
