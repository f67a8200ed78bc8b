#pragma once
// The name of the operating system the launcher runs on, as a player knows it.
#include <string>

namespace oskan {

// Linux: the distribution's PRETTY_NAME (for example "Debian GNU/Linux 12 (bookworm)"), or
// the kernel's name when os-release has none; macOS: "macOS".
std::string sistem_adi();

}  // namespace oskan
