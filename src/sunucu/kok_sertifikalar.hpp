#pragma once
#include <string_view>

namespace oskan::sunucu {
// PEM text of the root certification authorities the HTTPS client trusts.
std::string_view kok_sertifikalar();
}  // namespace oskan::sunucu
