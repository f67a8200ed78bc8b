// Fuzz target: the signature-document check (imza_dogrula) against a fixed key, the strict
// base64 decoder and the public-key decoding.
// Input: one byte L, then L bytes of signature document, then the signed document.
// Checked on every input:
//   - a check that succeeds is one of the signatures this file knows (the fuzzer cannot forge
//     Ed25519, so any other success means the check accepts what it must not);
//   - base64: whatever decodes encodes back to the very same text (one text per byte string:
//     padding required, unused bits zero);
//   - a decoded public key decodes again from its own base64.
#include <openssl/evp.h>

#include <array>
#include <cstdint>

#include "fuzz/ortak.hpp"
#include "sunucu/imza.hpp"

namespace {

using oskan::fuzz::bulgu;

// The key pair of the seed corpus (made for the fuzzer; its private half signed the seeds).
constexpr const char* kAnahtar = "uu2JqRFOV90+uVFHJA66unUcu9Pkcn+8V0agospnazs=";

struct Bilinen {
  const char* imza;         // base64 of the 64 signature bytes
  const char* belge_ozeti;  // SHA-256 of the signed document
};
constexpr std::array<Bilinen, 3> kBilinenler = {{
    {"obrUiATnaVac6JNwY7gnwm4Z9sZpTWMnJlwNDEaGftVQJTexT3cWSNkUoB0aiyZu64a9376iSlcybaNhNRmSDQ==",
     "deaad9b3ee75551e0f704533d91f03f8e8ddd062e674133aba73a81df0e6e33b"},
    {"BZWZrk+6Xului1s2i7ANgeAztQ79BYm6CqAjWcQx+7Df6aAy7KnQy6mGBYrpkaAlk6pLbCixr0skfnLrj1xsBA==",
     "a27f4d1ece9d9d999d5dbc87905ecd8a4a8b8a5acd97bc248a1e99ea62324bde"},
    {"jAY7sOOfdWwViVRmH97WXvgyMd2DUcmlQCkHXyZy2oQ6y7hEbjxLn9kRejJ7lf0T3WHFU1NH6AQiC1fYbu7KBg==",
     "42949c56e7510e00d250ce8392fdd750400706927d04e6afa94c8c833c31ef51"},
}};

std::string ozet(std::string_view b) {
  unsigned char o[32];
  unsigned int n = 0;
  EVP_Digest(b.data(), b.size(), o, &n, EVP_sha256(), nullptr);
  static const char r[] = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < n; ++i) {
    s += r[o[i] >> 4];
    s += r[o[i] & 15];
  }
  return s;
}

const oskan::sunucu::AcikAnahtar& anahtar() {
  static const oskan::sunucu::AcikAnahtar a = [] {
    auto k = oskan::sunucu::anahtar_coz(kAnahtar);
    if (!k) bulgu("the fuzz key does not decode: " + k.hata());
    return *k;
  }();
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  if (boyut == 0) return 0;
  size_t l = std::min<size_t>(veri[0], boyut - 1);
  std::string_view imza = oskan::fuzz::metin(veri + 1, l);
  std::string_view belge = oskan::fuzz::metin(veri + 1 + l, boyut - 1 - l);

  auto s = oskan::sunucu::imza_dogrula(belge, imza, anahtar());
  if (s) {
    // The decoded signature and the document must be a pair this file knows.
    std::string b = ozet(belge);
    bool bilinen = false;
    for (const auto& k : kBilinenler) {
      // Strict base64 has one text per signature, so the document carries exactly that text.
      if (b == k.belge_ozeti && imza.find(k.imza) != std::string_view::npos) bilinen = true;
    }
    if (!bilinen) bulgu("a signature document the fuzzer made was accepted");
  } else if (s.hata() != oskan::sunucu::kImzaHatasi) {
    bulgu("unexpected failure text: " + s.hata());
  }

  for (std::string_view parca : {imza, belge}) {
    if (auto c = oskan::sunucu::base64_coz(parca)) {
      if (oskan::sunucu::base64_yaz(*c) != parca) bulgu("base64 text is not the one for its bytes");
    }
  }

  if (auto a = oskan::sunucu::anahtar_coz(imza)) {
    std::string bayt(a->begin(), a->end());
    auto tekrar = oskan::sunucu::anahtar_coz(oskan::sunucu::base64_yaz(bayt));
    if (!tekrar || *tekrar != *a) bulgu("a decoded key does not decode from its own base64");
  }
  return 0;
}
