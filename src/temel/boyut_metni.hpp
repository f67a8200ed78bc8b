#pragma once
// Byte counts as the page writes them: "0 MB", "0,1 MB" .. "9,9 MB", "10 MB" .. "954 MB", then
// "0,93 GB" from 1 000 000 000 bytes on (decimal comma; the units are powers of two).
#include <cstdint>
#include <string>

namespace oskan {

std::string boyut_metni(uint64_t bayt);

}  // namespace oskan
