#pragma once
// The scheme that serves the launcher's page from the executable, oskan://app/<path>: which
// addresses are the page's, which file an address names, and each file's content type.
#include <optional>
#include <string>
#include <string_view>

namespace oskan::kabuk {

inline constexpr const char* kSayfaSemasi = "oskan";
inline constexpr const char* kSayfaKoku = "oskan://app/";
inline constexpr const char* kSayfaAdresi = "oskan://app/index.html";

// True when the address is one of the page's own (below kSayfaKoku).
bool sayfa_adresi_mi(const char* adres);

// The page file an address of the scheme names, as a path below ui/ ("index.html",
// "img/oskan-isaret.svg"): the address's path, percent-decoded, without its query and
// fragment; the root names index.html. None for an address that is not the page's, or whose
// path has an empty, "." or ".." segment: only plain names are served.
std::optional<std::string> sayfa_dosya_yolu(std::string_view adres);

// The Content-Type of a page file by its name's extension; application/octet-stream for any
// other.
const char* icerik_turu(std::string_view yol);

}  // namespace oskan::kabuk
