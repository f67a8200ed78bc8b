#include "sunucu/ek_kok_sertifika.hpp"

#include <cstdio>
#include <cstdlib>

#include "sunucu/kok_sertifikalar.hpp"
#include "temel/dosya.hpp"

namespace oskan::sunucu {

std::optional<std::filesystem::path> ek_kok_sertifika_yolu() {
  const char* yol = std::getenv(kEkKokSertifikaDegiskeni);
  if (!yol || !*yol) return std::nullopt;
  return std::filesystem::path(yol);
}

std::string_view guvenilen_kokler() {
  static const std::string kokler = [] {
    std::string pem(kok_sertifikalar());
    auto yol = ek_kok_sertifika_yolu();
    if (!yol) return pem;
    auto ek = dosya_oku(*yol);
    if (!ek) {
      std::fprintf(stderr, "Ek kök sertifika dosyası okunamadı (%s): %s\n",
                   kEkKokSertifikaDegiskeni, yol->c_str());
    } else if (ek->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
      std::fprintf(stderr, "Ek kök sertifika dosyasında PEM sertifikası yok (%s): %s\n",
                   kEkKokSertifikaDegiskeni, yol->c_str());
    } else {
      pem += "\n" + *ek + "\n";
    }
    return pem;
  }();
  return kokler;
}

}  // namespace oskan::sunucu
