// SHA-256 fed piece by piece, one stream or two side by side, against OpenSSL's one-shot digest
// of the same bytes: every length around a block's edges, pieces that split blocks anywhere,
// and two streams of unequal lengths and offsets, also over the same bytes; on the processor's
// SHA instructions and through OpenSSL, as on a processor without them.
#include "kurulum/ozet.hpp"
#include "ortak/oyun_yayini.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>

using namespace oskan;
using oskan::test::rastgele;

namespace {

std::string openssl_ozeti(std::string_view bayt) {
  unsigned char ozet[32];
  unsigned int n = 0;
  EVP_Digest(bayt.data(), bayt.size(), ozet, &n, EVP_sha256(), nullptr);
  static const char r[] = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < n; ++i) s += {r[ozet[i] >> 4], r[ozet[i] & 15]};
  return s;
}

TEST(Sha256, ParcaParcaBeslenenAkisTekSeferlikOzetleAyni) {
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::mt19937 r(7);
  for (size_t n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 65536 + 13, 1048576 + 3}) {
    const std::string veri = rastgele(n, static_cast<unsigned>(n));
    EXPECT_EQ(sha256(veri), openssl_ozeti(veri)) << n;
    for (bool komutlarla : {true, false}) {
      Sha256Akisi akis(komutlarla);
      for (size_t i = 0; i < n;) {
        const size_t parca = std::min<size_t>(n - i, r() % 200);
        akis.ekle(std::string_view(veri).substr(i, parca));
        i += parca;
      }
      EXPECT_EQ(akis.bitir(), openssl_ozeti(veri)) << n;
      // It starts over after its digest, and a copy goes on from where it was.
      akis.ekle(veri.substr(0, n / 2));
      Sha256Akisi kopya = akis.kopya();
      akis.ekle("x");
      kopya.ekle(veri.substr(n / 2));
      EXPECT_EQ(kopya.bitir(), openssl_ozeti(veri)) << n;
    }
  }
}

TEST(Sha256, IkiAkisYanYanaBeslenir) {
  std::mt19937 r(11);
  struct Durum {
    size_t x_onceki, a, y_onceki, b;
    bool ayni;  // a and b are the same bytes, as a chunk and its file's stream
  };
  const Durum durumlar[] = {
      {0, 0, 0, 0, false},         {0, 640, 0, 640, false},         {0, 640, 0, 100, false},
      {5, 100, 0, 1 << 20, false}, {0, 1 << 20, 37, 1 << 20, true}, {63, 129, 1, 64, false},
      {0, 63, 0, 1, false},        {17, 300000, 0, 300000, true},
  };
  for (const Durum& d : durumlar) {
    const std::string x_once = rastgele(d.x_onceki, 1), y_once = rastgele(d.y_onceki, 2);
    const std::string a = rastgele(d.a, 3), b = d.ayni ? a : rastgele(d.b, 4);
    for (auto [x_komutlu, y_komutlu] : {std::pair{true, true}, {false, false}, {true, false}}) {
      Sha256Akisi x(x_komutlu), y(y_komutlu);
      x.ekle(x_once);
      y.ekle(y_once);
      birlikte_ekle(x, a, y, b);
      // And on after it, one stream alone.
      const std::string devam = rastgele(r() % 300, 5);
      x.ekle(devam);
      EXPECT_EQ(x.bitir(), openssl_ozeti(x_once + a + devam)) << d.a << " " << d.b;
      EXPECT_EQ(y.bitir(), openssl_ozeti(y_once + b)) << d.a << " " << d.b;
    }
  }
}

}  // namespace
