#pragma once
// The one HTTPS client of the process (libcurl multi interface on a thread of its own): a
// shared connection pool, safe to use from many tasks at once.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "temel/calisma.hpp"
#include "temel/sonuc.hpp"

namespace oskan::sunucu {

struct IstemciAyarlari {
  std::chrono::milliseconds baglanti_zaman_asimi{15000};  // resolve, connect, TLS handshake
  std::chrono::milliseconds istek_zaman_asimi{120000};    // whole exchange, redirects included
  long en_cok_yonlendirme = 10;
  std::chrono::seconds bosta_kalma{90};  // idle pooled connections are not reused after this
};

// A response body: bytes, taken as sent.
using Govde = std::string;

// The most a document (catalog, manifest, signature, news, notes) may weigh: far above any
// real one, far below what would strain memory.
inline constexpr uint64_t kBelgeSiniri = 64ull * 1024 * 1024;

class HttpIstemci {
 public:
  // nullptr when the client cannot be built.
  static std::shared_ptr<HttpIstemci> olustur(IstemciAyarlari ayarlar = {});
  ~HttpIstemci();
  HttpIstemci(const HttpIstemci&) = delete;
  HttpIstemci& operator=(const HttpIstemci&) = delete;

  // The plain fetch: one GET, the whole body or a Turkish message. A body of more than
  // `en_cok` bytes fails with kBoyutAsildi: a Content-Length above it at once, a longer body
  // as soon as it passes it. Abandoning the awaiting task cancels the request.
  Gorev<Sonuc<Govde>> getir(std::string adres, uint64_t en_cok = kBelgeSiniri);

  // Ends every request in flight at once and fails every later one the same way: for a
  // process that is about to stop. Cannot be undone.
  void kapat();

  struct Ic;

 private:
  explicit HttpIstemci(std::shared_ptr<Ic> ic) : ic_(std::move(ic)) {}
  std::shared_ptr<Ic> ic_;
};

// Messages of the plain fetch.
inline constexpr const char* kBulunamadi = "Sunucuda istenen dosya bulunamadı.";
inline constexpr const char* kZamanAsimi =
    "Sunucu zamanında yanıt vermedi. İnternet bağlantını kontrol edip tekrar dene.";
inline constexpr const char* kBaglanilamadi =
    "Sunucuya bağlanılamadı. İnternet bağlantını kontrol et.";
// A body over the fetch's size limit (libcurl's own words for it).
inline constexpr const char* kBoyutAsildi = "Ağ hatası: Maximum file size exceeded";
// A request ended by kapat() or by its abandoned task.
inline constexpr const char* kBirakildi = "İstek bırakıldı.";

// "Sunucu hatası (503 Service Unavailable)." and the like; 404 has its own message.
std::string durum_hatasi(long kod);

}  // namespace oskan::sunucu
