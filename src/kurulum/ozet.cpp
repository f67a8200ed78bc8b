#include "kurulum/ozet.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "kurulum/ilerleme.hpp"
#include "kurulum/sha256_cekirdegi.hpp"
#include "temel/hata_metni.hpp"

namespace oskan {

namespace {

const EVP_MD* sha256_md() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

std::string onaltilik(const unsigned char* b, size_t n) {
  static const char r[] = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    s[2 * i] = r[b[i] >> 4];
    s[2 * i + 1] = r[b[i] & 15];
  }
  return s;
}

using Baglam = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

}  // namespace

std::string sha256(std::string_view bayt) {
  if (sha256_cekirdegi::var()) {
    Sha256Akisi akis;
    akis.ekle(bayt);
    return akis.bitir();
  }
  unsigned char ozet[32];
  unsigned int n = 0;
  EVP_Digest(bayt.data(), bayt.size(), ozet, &n, sha256_md(), nullptr);
  return onaltilik(ozet, n);
}

bool Sha256Akisi::komutlar_var() {
  return sha256_cekirdegi::var();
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
    : komutlu_(o.komutlu_),
      ctx_(o.ctx_),
      h_(o.h_),
      tampon_(o.tampon_),
      tampondaki_(o.tampondaki_),
      toplam_(o.toplam_) {
  o.ctx_ = nullptr;
}

Sha256Akisi& Sha256Akisi::operator=(Sha256Akisi&& o) noexcept {
  if (this != &o) {
    EVP_MD_CTX_free(ctx_);
    komutlu_ = o.komutlu_;
    ctx_ = o.ctx_;
    o.ctx_ = nullptr;
    h_ = o.h_;
    tampon_ = o.tampon_;
    tampondaki_ = o.tampondaki_;
    toplam_ = o.toplam_;
  }
  return *this;
}

Sha256Akisi Sha256Akisi::kopya() const {
  Sha256Akisi k(komutlu_);
  if (!komutlu_) {
    if (ctx_) EVP_MD_CTX_copy_ex(k.ctx_, ctx_);
  } else {
    k.h_ = h_;
    k.tampon_ = tampon_;
    k.tampondaki_ = tampondaki_;
    k.toplam_ = toplam_;
  }
  return k;
}

void Sha256Akisi::sifirla() {
  h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  tampondaki_ = 0;
  toplam_ = 0;
}

void Sha256Akisi::tamamla(std::string_view& bayt) {
  toplam_ += bayt.size();
  if (tampondaki_ == 0) return;
  const size_t n = std::min(bayt.size(), tampon_.size() - tampondaki_);
  std::memcpy(tampon_.data() + tampondaki_, bayt.data(), n);
  tampondaki_ += n;
  bayt.remove_prefix(n);
  if (tampondaki_ == tampon_.size()) {
    sha256_cekirdegi::sikistir(h_.data(), tampon_.data(), 1);
    tampondaki_ = 0;
  }
}

void Sha256Akisi::artani_tut(std::string_view bayt) {
  const size_t n = bayt.size() % 64;
  std::memcpy(tampon_.data() + tampondaki_, bayt.data() + bayt.size() - n, n);
  tampondaki_ += n;
}

void Sha256Akisi::ekle(std::string_view bayt) {
  if (!komutlu_) {
    if (ctx_) EVP_DigestUpdate(ctx_, bayt.data(), bayt.size());
    return;
  }
  tamamla(bayt);
  const auto* p = reinterpret_cast<const unsigned char*>(bayt.data());
  sha256_cekirdegi::sikistir(h_.data(), p, bayt.size() / 64);
  artani_tut(bayt);
}

void birlikte_ekle(Sha256Akisi& x, std::string_view a, Sha256Akisi& y, std::string_view b) {
  if (!x.komutlu_ || !y.komutlu_) {
    x.ekle(a);
    y.ekle(b);
    return;
  }
  x.tamamla(a);
  y.tamamla(b);
  // Both partial blocks are now empty, unless the bytes ran out first.
  const size_t ortak = x.tampondaki_ || y.tampondaki_ ? 0 : std::min(a.size(), b.size()) / 64;
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
  sha256_cekirdegi::ikisini_sikistir(x.h_.data(), pa, y.h_.data(), pb, ortak);
  a.remove_prefix(ortak * 64);
  b.remove_prefix(ortak * 64);
  sha256_cekirdegi::sikistir(x.h_.data(), reinterpret_cast<const unsigned char*>(a.data()),
                             a.size() / 64);
  sha256_cekirdegi::sikistir(y.h_.data(), reinterpret_cast<const unsigned char*>(b.data()),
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
    EVP_DigestInit_ex(ctx_, sha256_md(), nullptr);
    return onaltilik(ozet, n);
  }
  // The padding: a one bit, zeros, and the length in bits, big-endian, ending a block.
  const uint64_t bit = toplam_ * 8;
  unsigned char son[72] = {0x80};
  const size_t dolgu = (tampondaki_ < 56 ? 56 : 120) - tampondaki_;
  for (int i = 0; i < 8; ++i) son[dolgu + i] = static_cast<unsigned char>(bit >> (56 - 8 * i));
  ekle(std::string_view(reinterpret_cast<const char*>(son), dolgu + 8));
  for (size_t i = 0; i < 8; ++i) {
    for (int k = 0; k < 4; ++k) ozet[4 * i + k] = static_cast<unsigned char>(h_[i] >> (24 - 8 * k));
  }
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
  struct Kapat {
    int fd;
    ~Kapat() { ::close(fd); }
  } kapat{fd};
  return dosya_ozeti(fd, sayac, iptal);
}

Sonuc<std::string> dosya_ozeti(int fd, std::atomic<uint64_t>* sayac,
                               const std::atomic<bool>& iptal) {
  Baglam ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), sha256_md(), nullptr);
  constexpr size_t kTampon = 1 << 20;
  std::unique_ptr<char[]> tampon(new char[kTampon]);
  for (;;) {
    if (iptal.load(std::memory_order_relaxed)) return Hata{kIptalIsareti};
    ssize_t n = ::read(fd, tampon.get(), kTampon);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Hata{dosya_hatasi(kOkunamadi, errno)};
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), tampon.get(), static_cast<size_t>(n));
    if (sayac) sayac->fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
  }
  unsigned char ozet[32];
  unsigned int uzunluk = 0;
  EVP_DigestFinal_ex(ctx.get(), ozet, &uzunluk);
  return onaltilik(ozet, uzunluk);
}

}  // namespace oskan
