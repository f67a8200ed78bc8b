#include "sunucu/ek_kok_sertifika.hpp"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sunucu/kok_sertifikalar.hpp"
#include "temel/dosya.hpp"

namespace oskan::sunucu {

std::optional<std::filesystem::path> ek_kok_sertifika_yolu() {
  const char* yol = std::getenv(kEkKokSertifikaDegiskeni);
  if (!yol || !*yol) return std::nullopt;
  return std::filesystem::path(yol);
}

namespace {

// The PEM text trusted: the compiled-in roots, then the extra file's certificates. A file that
// cannot be read or holds no certificate is reported on stderr, in Turkish, and left out.
std::string guvenilen_kokler() {
  std::string pem(kok_sertifikalar());
  auto yol = ek_kok_sertifika_yolu();
  if (!yol) return pem;
  auto ek = dosya_oku(*yol);
  if (!ek) {
    std::fprintf(stderr, "Ek kök sertifika dosyası okunamadı (%s): %s\n", kEkKokSertifikaDegiskeni,
                 yol->c_str());
  } else if (ek->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    std::fprintf(stderr, "Ek kök sertifika dosyasında PEM sertifikası yok (%s): %s\n",
                 kEkKokSertifikaDegiskeni, yol->c_str());
  } else {
    pem += "\n" + *ek + "\n";
  }
  return pem;
}

}  // namespace

X509_STORE* guvenilen_kok_deposu() {
  static X509_STORE* const depo = []() -> X509_STORE* {
    const std::string pem = guvenilen_kokler();
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return nullptr;
    STACK_OF(X509_INFO)* bilgiler = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!bilgiler) return nullptr;
    X509_STORE* d = X509_STORE_new();
    int eklenen = 0;
    for (int i = 0; d && i < sk_X509_INFO_num(bilgiler); ++i) {
      X509* sertifika = sk_X509_INFO_value(bilgiler, i)->x509;
      if (sertifika && X509_STORE_add_cert(d, sertifika)) ++eklenen;
    }
    sk_X509_INFO_pop_free(bilgiler, X509_INFO_free);
    if (d && eklenen == 0) {
      X509_STORE_free(d);
      d = nullptr;
    }
    return d;  // kept for the process's life
  }();
  return depo;
}

}  // namespace oskan::sunucu
