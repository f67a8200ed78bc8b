#pragma once
#include <string>

namespace oskan::sunucu {
// The reason phrase the HTTP status code registry gives the code, or "<unknown status code>".
std::string neden_ifadesi(long kod);
}  // namespace oskan::sunucu
