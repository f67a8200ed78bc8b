#pragma once
#include <string_view>

namespace oskan {

// A relative path that stays inside an install folder and out of its ".launcher" folder:
// 1 to 511 bytes, "/"-separated non-empty components other than "." and "..", not starting
// with ".launcher" in any case or Unicode form a case-insensitive file system would take for
// it, and free of \ : * ? " < > | and NUL.
bool guvenli_goreli_yol(std::string_view yol);

// One component of that kind: a safe relative path without "/" (game ids that name folders).
bool guvenli_bilesen(std::string_view ad);

}  // namespace oskan
