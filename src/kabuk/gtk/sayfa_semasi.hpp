#pragma once
// The scheme that serves the launcher's page from the executable: oskan://app/<path>.
#include <webkit2/webkit2.h>

namespace oskan::kabuk {

inline constexpr const char* kSayfaKoku = "oskan://app/";
inline constexpr const char* kSayfaAdresi = "oskan://app/index.html";

// Registers the scheme on a web context. Only web views of that context can load the page's
// files, so game windows, which have a context of their own, cannot read them.
void sayfa_semasini_kaydet(WebKitWebContext* baglam);

// True when the address is one of the page's own (below kSayfaKoku).
bool sayfa_adresi_mi(const char* adres);

}  // namespace oskan::kabuk
