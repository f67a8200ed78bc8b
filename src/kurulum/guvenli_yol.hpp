#pragma once
#include <string_view>

namespace oskan {

// A relative path that stays inside an install folder and out of its ".launcher" folder:
// 1 to 511 bytes, "/"-separated non-empty components other than "." and "..", not starting
// with ".launcher", and free of \ : * ? " < > | and NUL.
bool guvenli_goreli_yol(std::string_view yol);

}  // namespace oskan
