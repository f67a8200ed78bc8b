/*
 * Computes SHA-256 in one of two ways. Where sha256_cekirdegi has the instructions, Sha256Akisi
 * holds the eight state words, a partial 64-byte block and a byte count, and passes whole blocks
 * to the compress routine; otherwise the bytes go to an OpenSSL digest context. ekle first fills
 * the partial block (tamamla), then compresses whole blocks, then keeps the tail (artani_tut).
 * birlikte_ekle does the same for two streams, compressing their common whole blocks side by side.
 * bitir pads the stream, gives hex and starts over; dosya_ozeti feeds a file through one stream.
 */
#include "kurulum/ozet.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "kurulum/ilerleme.hpp"
#include "kurulum/sha256_cekirdegi.hpp"
#include "temel/hata_metni.hpp"

namespace oskan {

namespace {

const EVP_MD* sha256_md() {
  // Fetched once and shared by every context.
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

std::string onaltilik(const unsigned char* b, size_t n) {
  static const char r[] = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    // High nibble first: 0xa5 gives "a5".
    s[2 * i] = r[b[i] >> 4];
    s[2 * i + 1] = r[b[i] & 15];
  }
  return s;
}

}  // namespace

std::string sha256(std::string_view bayt) {
  Sha256Akisi akis;
  akis.ekle(bayt);
  return akis.bitir();
}

Sha256Akisi::Sha256Akisi(bool komutlarla) : komutlu_(komutlarla && sha256_cekirdegi::var()) {
  if (komutlu_) {
    sifirla();
  } else {
    ctx_ = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx_, sha256_md(), nullptr);
  }
}

Sha256Akisi::~Sha256Akisi() {
  EVP_MD_CTX_free(ctx_);
}

Sha256Akisi::Sha256Akisi(Sha256Akisi&& o) noexcept
    : komutlu_(o.komutlu_), ctx_(std::exchange(o.ctx_, nullptr)), d_(o.d_) {}

Sha256Akisi& Sha256Akisi::operator=(Sha256Akisi&& o) noexcept {
  if (this != &o) {
    EVP_MD_CTX_free(ctx_);
    komutlu_ = o.komutlu_;
    ctx_ = std::exchange(o.ctx_, nullptr);
    d_ = o.d_;
  }
  return *this;
}

Sha256Akisi Sha256Akisi::kopya() const {
  // The copy is made in the same mode. In OpenSSL mode a moved-from source has no context, so the
  // copy stays fresh.
  Sha256Akisi k(komutlu_);
  if (komutlu_) {
    k.d_ = d_;
  } else if (ctx_) {
    EVP_MD_CTX_copy_ex(k.ctx_, ctx_);
  }
  return k;
}

void Sha256Akisi::sifirla() {
  d_ = Durum{};
  // The standard SHA-256 initial hash values.
  d_.h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
}

void Sha256Akisi::tamamla(std::string_view& bayt) {
  // Counted before any return, so the total includes bytes that go straight into whole blocks.
  d_.toplam += bayt.size();
  if (d_.tampondaki == 0) return;
  // With 40 bytes held and 100 fed, 24 are copied, the block is hashed and 76 remain.
  const size_t n = std::min(bayt.size(), d_.tampon.size() - d_.tampondaki);
  std::memcpy(d_.tampon.data() + d_.tampondaki, bayt.data(), n);
  d_.tampondaki += n;
  bayt.remove_prefix(n);
  if (d_.tampondaki == d_.tampon.size()) {
    sha256_cekirdegi::sikistir(d_.h.data(), d_.tampon.data(), 1);
    d_.tampondaki = 0;
  }
}

void Sha256Akisi::artani_tut(std::string_view bayt) {
  // Runs only when the partial block is empty or `bayt` has run out: 200 bytes leave 8 after 3
  // blocks.
  const size_t n = bayt.size() % 64;
  std::memcpy(d_.tampon.data() + d_.tampondaki, bayt.data() + bayt.size() - n, n);
  d_.tampondaki += n;
}

void Sha256Akisi::ekle(std::string_view bayt) {
  if (!komutlu_) {
    // A moved-from stream has no context and ignores the bytes.
    if (ctx_) EVP_DigestUpdate(ctx_, bayt.data(), bayt.size());
    return;
  }
  tamamla(bayt);
  const auto* p = reinterpret_cast<const unsigned char*>(bayt.data());
  sha256_cekirdegi::sikistir(d_.h.data(), p, bayt.size() / 64);
  artani_tut(bayt);
}

void birlikte_ekle(Sha256Akisi& x, std::string_view a, Sha256Akisi& y, std::string_view b) {
  // If either stream is on OpenSSL, the two are fed one after the other.
  if (!x.komutlu_ || !y.komutlu_) {
    x.ekle(a);
    y.ekle(b);
    return;
  }
  x.tamamla(a);
  y.tamamla(b);
  // Both partial blocks are now empty, unless the bytes ran out first.
  const size_t ortak = x.d_.tampondaki || y.d_.tampondaki ? 0 : std::min(a.size(), b.size()) / 64;
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
  sha256_cekirdegi::ikisini_sikistir(x.d_.h.data(), pa, y.d_.h.data(), pb, ortak);
  a.remove_prefix(ortak * 64);
  b.remove_prefix(ortak * 64);
  sha256_cekirdegi::sikistir(x.d_.h.data(), reinterpret_cast<const unsigned char*>(a.data()),
                             a.size() / 64);
  sha256_cekirdegi::sikistir(y.d_.h.data(), reinterpret_cast<const unsigned char*>(b.data()),
                             b.size() / 64);
  x.artani_tut(a);
  y.artani_tut(b);
}

std::string Sha256Akisi::bitir() {
  unsigned char ozet[32];
  if (!komutlu_) {
    unsigned int n = 0;
    if (!ctx_) return {};
    EVP_DigestFinal_ex(ctx_, ozet, &n);
    // The context is initialised again so the object starts over.
    EVP_DigestInit_ex(ctx_, sha256_md(), nullptr);
    return onaltilik(ozet, n);
  }
  // The padding: a one bit, zeros, and the length in bits, big-endian, ending a block.
  const uint64_t bit = d_.toplam * 8;
  unsigned char son[72] = {0x80};
  // With 10 bytes held, dolgu is 46 and one block ends the stream (10+46+8=64); with 60 held,
  // dolgu is 60 and two blocks end it (128). The largest case, 56 held, uses all 72 bytes of son.
  const size_t dolgu = (d_.tampondaki < 56 ? 56 : 120) - d_.tampondaki;
  for (int i = 0; i < 8; ++i) son[dolgu + i] = static_cast<unsigned char>(bit >> (56 - 8 * i));
  // `bit` was taken before this call, so the padding's own bytes are left out of the length.
  ekle(std::string_view(reinterpret_cast<const char*>(son), dolgu + 8));
  for (size_t i = 0; i < 8; ++i) {
    for (int k = 0; k < 4; ++k)
      ozet[4 * i + k] = static_cast<unsigned char>(d_.h[i] >> (24 - 8 * k));
  }
  // Starts over, as the OpenSSL path does.
  sifirla();
  return onaltilik(ozet, sizeof ozet);
}

namespace {
constexpr const char* kOkunamadi = "Dosya okunamadı";
}  // namespace

Sonuc<std::string> dosya_ozeti(const std::filesystem::path& yol, std::atomic<uint64_t>* sayac,
                               const std::atomic<bool>& iptal) {
  int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Hata{dosya_hatasi(kOkunamadi, errno)};
  // Closes the descriptor on every return.
  struct Kapat {
    int fd;
    ~Kapat() { ::close(fd); }
  } kapat{fd};
  return dosya_ozeti(fd, sayac, iptal);
}

Sonuc<std::string> dosya_ozeti(int fd, std::atomic<uint64_t>* sayac,
                               const std::atomic<bool>& iptal) {
  Sha256Akisi akis;
  constexpr size_t kTampon = 1 << 20;
  std::unique_ptr<char[]> tampon(new char[kTampon]);
  for (;;) {
    // Checked before each read, so a cancel takes effect within one buffer.
    if (iptal.load(std::memory_order_relaxed)) return Hata{kIptalIsareti};
    ssize_t n = ::read(fd, tampon.get(), kTampon);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Hata{dosya_hatasi(kOkunamadi, errno)};
    }
    if (n == 0) break;
    akis.ekle(std::string_view(tampon.get(), static_cast<size_t>(n)));
    // Counted only after the bytes are hashed.
    if (sayac) sayac->fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
  }
  return akis.bitir();
}

}  // namespace oskan
