#include "sunucu/ek_kok_sertifika.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// A trusted certificate as DER, with its subject; the whole certificate is decoded only when a
// verification asks for that subject. Decoding one costs some 0.1 ms with OpenSSL 3 (its
// public key goes through the provider decoders), some 20 ms for the compiled-in set at the
// first connection, while reading the subjects of all of them costs about 2 ms.
struct Kok {
  std::string der;
  X509_NAME* konu = nullptr;  // kept for the process's life
};

// The subject of a DER certificate, read past the fields before it (an optional explicit
// version, the serial number, the signature algorithm, the issuer and the validity) with
// OpenSSL's own reader of one DER header; decoding the whole TBSCertificate would decode the
// public key after it too.
X509_NAME* konu_adi(const std::string& der) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* son = p + der.size();
  long n = 0;
  int etiket = 0, sinif = 0;
  for (int i = 0; i < 2; ++i) {  // into the Certificate, then the TBSCertificate
    if ((ASN1_get_object(&p, &n, &etiket, &sinif, son - p) & 0x80) || etiket != V_ASN1_SEQUENCE) {
      return nullptr;
    }
  }
  int atlanacak = 4;
  for (bool ilk = true;; ilk = false) {
    const unsigned char* alan = p;
    if ((ASN1_get_object(&p, &n, &etiket, &sinif, son - p) & 0x80) || n > son - p) return nullptr;
    const bool surum = ilk && sinif == V_ASN1_CONTEXT_SPECIFIC && etiket == 0;
    if (!surum && atlanacak-- == 0) return d2i_X509_NAME(nullptr, &alan, (p - alan) + n);
    p += n;
  }
}

const std::vector<Kok>& kokler() {
  static const std::vector<Kok>* const k = [] {
    auto* liste = new std::vector<Kok>;
    const std::string pem = guvenilen_kokler();
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    char* ad = nullptr;
    char* baslik = nullptr;
    unsigned char* veri = nullptr;
    long uzunluk = 0;
    while (bio && PEM_read_bio(bio, &ad, &baslik, &veri, &uzunluk)) {
      // The names PEM_X509_INFO_read_bio takes for a certificate; a trusted one carries its
      // trust settings after the certificate, which d2i_X509_AUX reads with it.
      const std::string_view tur(ad);
      if (tur == PEM_STRING_X509 || tur == PEM_STRING_X509_OLD || tur == PEM_STRING_X509_TRUSTED) {
        Kok kok{std::string(reinterpret_cast<const char*>(veri), static_cast<size_t>(uzunluk))};
        kok.konu = konu_adi(kok.der);
        if (kok.konu) liste->push_back(std::move(kok));
      }
      OPENSSL_free(ad);
      OPENSSL_free(baslik);
      OPENSSL_free(veri);
    }
    ERR_clear_error();  // the end of the text reads as "no start line"
    BIO_free(bio);
    return liste;
  }();
  return *k;
}

// The store's lookup: adds the roots of the subject asked for (several when a root was issued
// again under the same name) and answers with one of them.
int konuya_gore_bul(X509_LOOKUP* arama, X509_LOOKUP_TYPE tur, const X509_NAME* konu,
                    X509_OBJECT* sonuc) {
  if (tur != X509_LU_X509) return 0;
  X509_STORE* depo = X509_LOOKUP_get_store(arama);
  int bulunan = 0;
  for (const Kok& kok : kokler()) {
    if (X509_NAME_cmp(kok.konu, konu) != 0) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(kok.der.data());
    X509* sertifika = d2i_X509_AUX(nullptr, &p, static_cast<long>(kok.der.size()));
    if (!sertifika) continue;
    if (X509_STORE_add_cert(depo, sertifika) && !bulunan) {
      bulunan = X509_OBJECT_set1_X509(sonuc, sertifika);
    }
    X509_free(sertifika);
  }
  return bulunan;
}

}  // namespace

X509_STORE* guvenilen_kok_deposu() {
  static X509_STORE* const depo = []() -> X509_STORE* {
    if (kokler().empty()) return nullptr;
    X509_LOOKUP_METHOD* yontem = X509_LOOKUP_meth_new("oskan compiled-in roots");
    X509_STORE* d = X509_STORE_new();
    if (!yontem || !d || !X509_LOOKUP_meth_set_get_by_subject(yontem, konuya_gore_bul) ||
        !X509_STORE_add_lookup(d, yontem)) {
      X509_STORE_free(d);
      X509_LOOKUP_meth_free(yontem);
      return nullptr;
    }
    return d;  // kept for the process's life, with its lookup method
  }();
  return depo;
}

}  // namespace oskan::sunucu
