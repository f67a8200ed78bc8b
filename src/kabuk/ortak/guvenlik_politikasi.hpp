#pragma once
// The content security policy of the launcher's page, sent with every file the page's
// scheme serves.
#include <string>
#include <string_view>

namespace oskan::kabuk {

std::string icerik_guvenlik_politikasi();

// "https://host[:port]" for an absolute address, whatever its own scheme; empty when the
// address has no host.
std::string https_kokeni(std::string_view adres);

}  // namespace oskan::kabuk
