/*
 * Wraps OpenSSL Ed25519 keys for publishing. It generates a key pair as PEM private-key text plus
 * a base64 raw public key, loads a PEM private key into an Imzalayici that owns the key, and makes
 * base64 signatures that end in a newline. anahtar_ is held as an untyped pointer and cast back
 * through pkey for each OpenSSL call.
 */
#include "yayinci/imzalayici.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

#include "sunucu/imza.hpp"
#include "temel/dosya.hpp"

namespace oskan::yayinci {

namespace {

EVP_PKEY* pkey(void* p) {
  return static_cast<EVP_PKEY*>(p);
}

std::string acik(EVP_PKEY* k) {
  unsigned char ham[32];
  size_t n = sizeof ham;
  // An unreadable raw key, or one that is not 32 bytes, gives an empty string.
  if (EVP_PKEY_get_raw_public_key(k, ham, &n) != 1 || n != 32) return {};
  return sunucu::base64_yaz(std::string_view(reinterpret_cast<char*>(ham), n));
}

}  // namespace

Sonuc<AnahtarCifti> anahtar_uret() {
  EVP_PKEY* k = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!k) return Hata{"anahtar üretilemedi"};
  // sahip frees the key on every return path; the pair returned holds only text.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> sahip(k, EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), k, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return Hata{"anahtar yazılamadı"};
  }
  char* veri = nullptr;
  // BIO_get_mem_data points into the BIO's own buffer, so the string copy is made before bio frees
  // it.
  long n = BIO_get_mem_data(bio.get(), &veri);
  return AnahtarCifti{std::string(veri, static_cast<size_t>(n)), acik(k)};
}

Sonuc<Imzalayici> Imzalayici::yukle(const std::filesystem::path& pem) {
  auto icerik = dosya_oku(pem);
  if (!icerik) return Hata{"anahtar dosyası okunamadı: " + pem.string()};
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(icerik->data(), static_cast<int>(icerik->size())), BIO_free);
  EVP_PKEY* k = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
  if (!k) return Hata{"anahtar dosyası bir özel anahtar değil: " + pem.string()};
  // Other key types are freed and refused, because imzala signs with no separate digest, as
  // Ed25519 requires.
  if (EVP_PKEY_get_id(k) != EVP_PKEY_ED25519) {
    EVP_PKEY_free(k);
    return Hata{"anahtar Ed25519 değil: " + pem.string()};
  }
  return Imzalayici(k);
}

Imzalayici::Imzalayici(Imzalayici&& o) noexcept : anahtar_(o.anahtar_) {
  // The moved-from object holds null, and its destructor then frees nothing.
  o.anahtar_ = nullptr;
}
Imzalayici& Imzalayici::operator=(Imzalayici&& o) noexcept {
  // Swapping hands the old key to o, and o's destructor frees it.
  std::swap(anahtar_, o.anahtar_);
  return *this;
}
Imzalayici::~Imzalayici() {
  EVP_PKEY_free(pkey(anahtar_));
}

std::string Imzalayici::imzala(std::string_view belge) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char imza[64];
  size_t n = sizeof imza;
  // Ed25519 signs the whole message in one call with no digest algorithm. Any failure returns an
  // empty string, with no newline.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey(anahtar_)) != 1 ||
      EVP_DigestSign(ctx.get(), imza, &n, reinterpret_cast<const unsigned char*>(belge.data()),
                     belge.size()) != 1) {
    return {};
  }
  return sunucu::base64_yaz(std::string_view(reinterpret_cast<char*>(imza), n)) + "\n";
}

std::string Imzalayici::acik_metin() const {
  return acik(pkey(anahtar_));
}

}  // namespace oskan::yayinci
