/*
 * Decodes base64 and checks Ed25519 public keys and signatures with OpenSSL. A key text goes
 * through base64_coz, a 32-byte length check and egri_noktasi_mi, which rebuilds x from y with
 * BIGNUM arithmetic. imza_anahtari decodes the compiled-in key once and stops the process when it
 * is defective. dogrulama_sorunu is the one check behind both imza_dogrula and imza_red_nedeni:
 * the first gives callers only kImzaHatasi, the second returns the reason for the log.
 */
#include "sunucu/imza.hpp"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <memory>

#include "temel/metin.hpp"
#include "temel/olumcul.hpp"

namespace oskan::sunucu {

namespace {

// Gives the 6-bit value of a standard base64 character, or -1 for anything else, including '=' and
// the URL-safe '-' and '_'.
int alfabe(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Lets unique_ptr call an OpenSSL free function without storing a function pointer.
template <class T, void (*F)(T*)>
struct Silici {
  void operator()(T* p) const { F(p); }
};
using BnPtr = std::unique_ptr<BIGNUM, Silici<BIGNUM, BN_free>>;
using CtxPtr = std::unique_ptr<BN_CTX, Silici<BN_CTX, BN_CTX_free>>;

// Whether 32 bytes are the encoding of a point of edwards25519 (RFC 8032 section 5.1.3).
// Written with BIGNUM because OpenSSL does not expose Ed25519 point decoding.
bool egri_noktasi_mi(const AcikAnahtar& a) {
  CtxPtr ctx(BN_CTX_new());
  auto yeni = [] { return BnPtr(BN_new()); };
  BnPtr p = yeni(), d = yeni(), y = yeni(), u = yeni(), v = yeni(), x2 = yeni(), t = yeni(),
        bir = yeni();
  // p = 2^255 - 19
  BN_set_bit(p.get(), 255);
  BN_sub_word(p.get(), 19);
  // d = -121665 / 121666 mod p
  BnPtr pay = yeni(), payda = yeni();
  BN_set_word(pay.get(), 121665);
  BN_sub(pay.get(), p.get(), pay.get());
  BN_set_word(payda.get(), 121666);
  BN_mod_inverse(payda.get(), payda.get(), p.get(), ctx.get());
  BN_mod_mul(d.get(), pay.get(), payda.get(), p.get(), ctx.get());

  // Ed25519 stores y little-endian, with the sign of x in the top bit of the last byte. Reversing
  // the bytes gives BN_bin2bn its big-endian order and moves that bit into buyuk_sonlu[0].
  uint8_t buyuk_sonlu[32];
  for (int i = 0; i < 32; ++i) buyuk_sonlu[i] = a[31 - i];
  bool isaret = buyuk_sonlu[0] & 0x80;
  buyuk_sonlu[0] &= 0x7f;
  BN_bin2bn(buyuk_sonlu, 32, y.get());
  // A y of p or more is a non-canonical encoding and is refused.
  if (BN_cmp(y.get(), p.get()) >= 0) return false;
  BN_one(bir.get());
  // x^2 = (y^2 - 1) / (d y^2 + 1)
  BN_mod_sqr(t.get(), y.get(), p.get(), ctx.get());
  BN_mod_sub(u.get(), t.get(), bir.get(), p.get(), ctx.get());
  BN_mod_mul(v.get(), d.get(), t.get(), p.get(), ctx.get());
  BN_mod_add(v.get(), v.get(), bir.get(), p.get(), ctx.get());
  if (!BN_mod_inverse(v.get(), v.get(), p.get(), ctx.get())) return false;
  BN_mod_mul(x2.get(), u.get(), v.get(), p.get(), ctx.get());
  // x = 0 has no negative: with the sign bit set, this encoding is invalid.
  if (BN_is_zero(x2.get())) return !isaret;
  // x^2 must be a square: Euler's criterion x2^((p-1)/2) == 1.
  BnPtr us = yeni();
  // Builds (p-1)/2 by subtracting one and shifting right.
  BN_sub(us.get(), p.get(), bir.get());
  BN_rshift1(us.get(), us.get());
  BN_mod_exp(t.get(), x2.get(), us.get(), p.get(), ctx.get());
  return BN_is_one(t.get());
}

}  // namespace

std::optional<std::string> base64_coz(std::string_view m) {
  // Only whole groups of four are accepted. "QQ" fails, while "QQ==" decodes to "A".
  if (m.size() % 4 != 0) return std::nullopt;
  std::string cikti;
  cikti.reserve(m.size() / 4 * 3);
  for (size_t i = 0; i < m.size(); i += 4) {
    bool son = i + 4 == m.size();
    int dolgu = 0;
    // Padding counts only in the last group. An '=' anywhere else reaches alfabe and fails.
    if (son && m[i + 3] == '=') dolgu = (m[i + 2] == '=') ? 2 : 1;
    int v[4] = {0, 0, 0, 0};
    for (int j = 0; j < 4 - dolgu; ++j) {
      v[j] = alfabe(m[i + j]);
      if (v[j] < 0) return std::nullopt;
    }
    uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    // Unused low bits must be zero, so each byte string has one encoding. In "QQ==", v[1]=16 and
    // 16&0x0f=0, so n=0x410000 gives 'A'. "QR==" has v[1]=17 and is refused.
    if (dolgu == 2 && (v[1] & 0x0f)) return std::nullopt;
    if (dolgu == 1 && (v[2] & 0x03)) return std::nullopt;
    cikti += static_cast<char>(n >> 16);
    if (dolgu < 2) cikti += static_cast<char>((n >> 8) & 0xff);
    if (dolgu < 1) cikti += static_cast<char>(n & 0xff);
  }
  return cikti;
}

std::string base64_yaz(std::string_view bayt) {
  // EVP_EncodeBlock writes 4 characters per 3 bytes plus a closing NUL, hence the +1. The resize
  // drops the NUL: 32 bytes give 44 characters in a 45-byte buffer.
  std::string cikti(4 * ((bayt.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(cikti.data()),
                          reinterpret_cast<const unsigned char*>(bayt.data()),
                          static_cast<int>(bayt.size()));
  cikti.resize(static_cast<size_t>(n));
  return cikti;
}

Sonuc<AcikAnahtar> anahtar_coz(std::string_view metin) {
  // Text that is not valid UTF-8 is passed on untrimmed; its bytes outside the alphabet then fail
  // in base64_coz.
  auto kirpilmis = gecerli_utf8(metin) ? bosluk_kirp(metin) : metin;
  auto bayt = base64_coz(kirpilmis);
  if (!bayt) return Hata{"açık anahtar base64"};
  if (bayt->size() != 32) return Hata{"açık anahtar 32 bayt"};
  AcikAnahtar a;
  std::copy(bayt->begin(), bayt->end(), a.begin());
  if (!egri_noktasi_mi(a)) return Hata{"açık anahtar"};
  return a;
}

const AcikAnahtar& imza_anahtari() {
  // A function-local static is decoded once, and its initialization is thread-safe. A defective
  // key stops the process on first use.
  static const AcikAnahtar anahtar = [] {
    auto a = anahtar_coz(derlenen_anahtar_metni());
    if (!a) olumcul(a.hata());
    return *a;
  }();
  return anahtar;
}

// Calling it at start-up makes a defective key stop the process before any fetch needs it.
void imza_anahtarini_denetle() {
  (void)imza_anahtari();
}

namespace {

// Why a signature document does not verify the document, or null when it does.
const char* dogrulama_sorunu(std::string_view belge, std::string_view imza_belgesi,
                             const AcikAnahtar& anahtar) {
  std::string metin = utf8_onar(imza_belgesi);
  // Trimming lets white space around the base64, such as a trailing newline, pass.
  auto imza = base64_coz(bosluk_kirp(metin));
  // An Ed25519 signature is 64 bytes, which is 88 base64 characters.
  if (!imza || imza->size() != 64) return "imza belgesi 64 baytlık base64 değil";
  std::unique_ptr<EVP_PKEY, Silici<EVP_PKEY, EVP_PKEY_free>> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, anahtar.data(), anahtar.size()));
  std::unique_ptr<EVP_MD_CTX, Silici<EVP_MD_CTX, EVP_MD_CTX_free>> ctx(EVP_MD_CTX_new());
  // The digest is null because OpenSSL verifies Ed25519 in one shot, so EVP_DigestVerify takes the
  // whole document.
  if (!pkey || !ctx ||
      EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return "imza denetimi kurulamadı";
  }
  int r = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(imza->data()),
                           imza->size(), reinterpret_cast<const unsigned char*>(belge.data()),
                           belge.size());
  // 0 means a bad signature and a negative value another failure; both read as a mismatch.
  if (r != 1) return "imza belgeyle uyuşmuyor";
  return nullptr;
}

}  // namespace

Sonuc<void> imza_dogrula(std::string_view belge, std::string_view imza_belgesi,
                         const AcikAnahtar& anahtar) {
  if (dogrulama_sorunu(belge, imza_belgesi, anahtar)) return Hata{kImzaHatasi};
  return {};
}

std::string imza_red_nedeni(std::string_view belge, std::string_view imza_belgesi) {
  const char* sorun = dogrulama_sorunu(belge, imza_belgesi, imza_anahtari());
  return sorun ? sorun : "";
}

Sonuc<void> imza_dogrula(std::string_view belge, std::string_view imza_belgesi) {
  return imza_dogrula(belge, imza_belgesi, imza_anahtari());
}

}  // namespace oskan::sunucu
