#pragma once
// The publisher's side of the signatures: key pairs and signature documents.
#include <filesystem>
#include <string>
#include <string_view>

#include "temel/sonuc.hpp"

namespace oskan::yayinci {

struct AnahtarCifti {
  std::string ozel_pem;    // PKCS#8 PEM of the private key
  std::string acik_metin;  // the public key as the launcher compiles it in (44 characters)
};

Sonuc<AnahtarCifti> anahtar_uret();

class Imzalayici {
 public:
  // Reads a PKCS#8 PEM Ed25519 private key.
  static Sonuc<Imzalayici> yukle(const std::filesystem::path& pem);
  Imzalayici(Imzalayici&&) noexcept;
  Imzalayici& operator=(Imzalayici&&) noexcept;
  ~Imzalayici();

  // The signature document of these bytes: base64 of the 64-byte signature and a line feed.
  std::string imzala(std::string_view belge) const;
  std::string acik_metin() const;

 private:
  explicit Imzalayici(void* anahtar) : anahtar_(anahtar) {}
  void* anahtar_ = nullptr;  // EVP_PKEY
};

}  // namespace oskan::yayinci
