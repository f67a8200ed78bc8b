#pragma once
// The scheme that serves the launcher's page from the executable, on WebKitGTK. Its rules
// (addresses, paths, content types, policy) are the shared shell's.
#include <webkit2/webkit2.h>

#include "kabuk/ortak/sayfa_semasi.hpp"

namespace oskan::kabuk {

// Registers the scheme on a web context. Only web views of that context can load the page's
// files, so game windows, which have a context of their own, cannot read them.
void sayfa_semasini_kaydet(WebKitWebContext* baglam);

}  // namespace oskan::kabuk
