#pragma once
// Turns operating-system failures into the texts the user sees.
#include <string>
#include <system_error>

namespace oskan {

// The error's own text: the system's description followed by " (os error N)".
std::string os_hatasi(int hata_no);
std::string os_hatasi(const std::error_code& hata);

// The file error text: permission and full-disk failures get their own sentences, any other
// failure is the context, ": " and the error's own text.
std::string dosya_hatasi(const std::string& baglam, const std::error_code& hata);
std::string dosya_hatasi(const std::string& baglam, int hata_no);

}  // namespace oskan
