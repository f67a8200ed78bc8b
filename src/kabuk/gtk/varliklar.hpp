#pragma once
// Files compiled into the executable: the launcher's page (everything under ui/) and the
// shell's own files (the bridge script, the window's style sheet).
#include <gio/gio.h>

#include <string>
#include <string_view>

namespace oskan::kabuk {

// A page file by its path below ui/ ("index.html", "img/oskan-isaret.svg"), a plain name as
// sayfa_dosya_yolu gives it, or null. The caller owns the returned bytes. Looks only into the
// page's own bundle.
GBytes* sayfa_dosyasi(std::string_view yol);

// One of the shell's own files by name ("kopru.js"); the shell cannot run without them.
GBytes* kabuk_dosyasi(std::string_view ad);
// The same file as text.
std::string kabuk_metni(std::string_view ad);

}  // namespace oskan::kabuk
