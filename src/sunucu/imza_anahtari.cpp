// The publisher key, compiled in from the build setting OSKAN_IMZA_ANAHTARI (or the build
// folder's development key). Kept in its own file so a new key rebuilds only this.
#include "sunucu/imza.hpp"

namespace oskan::sunucu {
std::string_view derlenen_anahtar_metni() { return OSKAN_IMZA_ANAHTARI; }
}  // namespace oskan::sunucu
