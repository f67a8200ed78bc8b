#include "kurulum/ozet.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "kurulum/ilerleme.hpp"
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
  unsigned char ozet[32];
  unsigned int n = 0;
  EVP_Digest(bayt.data(), bayt.size(), ozet, &n, sha256_md(), nullptr);
  return onaltilik(ozet, n);
}

Sha256Akisi::Sha256Akisi() : ctx_(EVP_MD_CTX_new()) {
  EVP_DigestInit_ex(ctx_, sha256_md(), nullptr);
}

Sha256Akisi::~Sha256Akisi() {
  EVP_MD_CTX_free(ctx_);
}

Sha256Akisi& Sha256Akisi::operator=(Sha256Akisi&& o) noexcept {
  if (this != &o) {
    EVP_MD_CTX_free(ctx_);
    ctx_ = o.ctx_;
    o.ctx_ = nullptr;
  }
  return *this;
}

void Sha256Akisi::ekle(std::string_view bayt) {
  EVP_DigestUpdate(ctx_, bayt.data(), bayt.size());
}

std::string Sha256Akisi::bitir() {
  unsigned char ozet[32];
  unsigned int n = 0;
  EVP_DigestFinal_ex(ctx_, ozet, &n);
  EVP_DigestInit_ex(ctx_, sha256_md(), nullptr);
  return onaltilik(ozet, n);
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
