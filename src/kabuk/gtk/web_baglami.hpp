#pragma once
// Web contexts with storage of their own: one for the launcher's page, one shared by all
// game windows, so the two never share cookies, storage, caches or URI schemes.
#include <webkit2/webkit2.h>

namespace oskan::kabuk {

// A new context whose website data lives in `ad` below the user's data and cache folders
// (~/.local/share/oskan-client/<ad>, ~/.cache/oskan-client/<ad>).
WebKitWebContext* web_baglami_olustur(const char* ad);

}  // namespace oskan::kabuk
