#pragma once
#include <string>

namespace oskan::sunucu {

// The compiled-in server base address (https, path /launcher/v1/).
const char* varsayilan_sunucu();

// The server base address: FQ_LAUNCHER_SUNUCU trimmed, with one "/" appended when missing,
// or the default. Computed afresh at every call; always ends with "/".
std::string sunucu_adresi();

}  // namespace oskan::sunucu
