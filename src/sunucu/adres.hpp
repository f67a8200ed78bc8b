#pragma once
#include <string>
#include <string_view>

namespace oskan::sunucu {

// The compiled-in server base address (https, path /launcher/v1/).
const char* varsayilan_sunucu();

// The server base address: FQ_LAUNCHER_SUNUCU trimmed, with one "/" appended when missing,
// or the default. Computed afresh at every call; always ends with "/".
std::string sunucu_adresi();

// One path segment of an address (a game id, a version) percent-encoded: every byte but
// the unreserved A-Z a-z 0-9 - . _ ~ becomes %XX, "/" included.
std::string bolum_kodla(std::string_view bolum);

// A relative path of "/"-separated segments, each encoded alone; the "/" stay.
std::string yol_kodla(std::string_view yol);

}  // namespace oskan::sunucu
