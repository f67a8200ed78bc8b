#include "sunucu/http_istemci.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "sunucu/durum_kodlari.hpp"
#include "sunucu/ek_kok_sertifika.hpp"

namespace oskan::sunucu {

std::string durum_hatasi(long kod) {
  if (kod == 404) return kBulunamadi;
  return "Sunucu hatası (" + std::to_string(kod) + " " + neden_ifadesi(kod) + ").";
}

namespace {

constexpr const char* kKullaniciAjani = "OskanClient/0.1.0";

// Connections to the server at once: as many as the chunk requests an install keeps in
// flight. Over HTTP/2 one carries them all; over HTTP/1.1 the same six are kept and reused
// for the whole job instead of being closed when few requests are pending and opened again.
constexpr long kEnCokBaglanti = 6;

std::string ag_hatasi(CURLcode kod, const char* aciklama) {
  switch (kod) {
    case CURLE_OPERATION_TIMEDOUT:
      return kZamanAsimi;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
      return kBaglanilamadi;
    default:
      break;
  }
  std::string metin = (aciklama && *aciklama) ? aciklama : curl_easy_strerror(kod);
  while (!metin.empty() && (metin.back() == '\n' || metin.back() == '\r')) metin.pop_back();
  return "Ağ hatası: " + metin;
}

const char* ortam(const char* kucuk, const char* buyuk) {
  const char* d = std::getenv(kucuk);
  if (!d || !*d) d = std::getenv(buyuk);
  return (d && *d) ? d : nullptr;
}

struct Istek {
  CURL* kolay = nullptr;
  CURLU* cozulmus = nullptr;  // the address as parsed, without any guessed scheme
  curl_slist* basliklar = nullptr;
  std::string adres;
  uint64_t en_cok = kBelgeSiniri;
  Govde govde;
  bool durumla_kesildi = false;
  bool boyut_asildi = false;
  char hata_tamponu[CURL_ERROR_SIZE] = {};
  std::function<void(Sonuc<Govde>)> bitti;

  ~Istek() {
    if (kolay) curl_easy_cleanup(kolay);
    if (cozulmus) curl_url_cleanup(cozulmus);
    if (basliklar) curl_slist_free_all(basliklar);
  }
  void tamamla(Sonuc<Govde> s) {
    if (bitti) {
      auto b = std::move(bitti);
      bitti = nullptr;
      b(std::move(s));
    }
  }
};

// Body bytes the client's thread has taken from libcurl so far.
thread_local uint64_t alinan_bayt = 0;

// A body that grows past the request's limit ends the transfer there: a server cannot make
// the process hold more than the limit.
size_t govde_yaz(char* p, size_t, size_t n, void* kullanici) {
  auto* i = static_cast<Istek*>(kullanici);
  alinan_bayt += n;
  if (n > i->en_cok - i->govde.size()) {
    i->boyut_asildi = true;
    return 0;
  }
  i->govde.append(p, n);
  return n;
}

// At the end of the final header block a failing status stops the exchange: the body of an
// error response is never read.
size_t baslik_oku(char* p, size_t, size_t n, void* kullanici) {
  auto* i = static_cast<Istek*>(kullanici);
  if (n <= 2 && (p[0] == '\r' || p[0] == '\n')) {
    long kod = 0;
    curl_easy_getinfo(i->kolay, CURLINFO_RESPONSE_CODE, &kod);
    if (kod >= 400) {
      i->durumla_kesildi = true;
      return 0;
    }
    if (kod >= 200 && kod <= 299) {
      curl_off_t uzunluk = -1;
      curl_easy_getinfo(i->kolay, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &uzunluk);
      if (uzunluk > 0 && static_cast<uint64_t>(uzunluk) > i->en_cok) {
        i->boyut_asildi = true;
        return 0;
      }
      if (uzunluk > 0 && uzunluk <= (curl_off_t{1} << 28)) {
        i->govde.reserve(static_cast<size_t>(uzunluk));
      }
    }
  }
  return n;
}

}  // namespace

struct HttpIstemci::Ic {
  IstemciAyarlari ayarlar;
  CURLM* coklu = nullptr;
  std::thread is_parcacigi;

  std::mutex kilit;
  bool dur = false;
  bool kapali = false;
  std::vector<std::shared_ptr<Istek>> yeniler;
  std::vector<std::shared_ptr<Istek>> iptaller;
  std::map<CURL*, std::shared_ptr<Istek>> etkinler;  // only touched by the client's thread

  ~Ic() {
    {
      std::lock_guard k(kilit);
      dur = true;
    }
    if (coklu) curl_multi_wakeup(coklu);
    if (is_parcacigi.joinable()) is_parcacigi.join();
    for (auto& [kolay, istek] : etkinler) {
      curl_multi_remove_handle(coklu, kolay);
      istek->tamamla(Hata{kBirakildi});
    }
    for (auto& istek : yeniler) istek->tamamla(Hata{kBirakildi});
    etkinler.clear();
    if (coklu) curl_multi_cleanup(coklu);
  }

  void ekle(std::shared_ptr<Istek> istek) {
    {
      std::lock_guard k(kilit);
      if (!kapali) {
        yeniler.push_back(std::move(istek));
        istek = nullptr;
      }
    }
    if (istek) return istek->tamamla(Hata{kBirakildi});
    curl_multi_wakeup(coklu);
  }

  void kapat() {
    {
      std::lock_guard k(kilit);
      kapali = true;
    }
    curl_multi_wakeup(coklu);
  }

  void iptal(std::shared_ptr<Istek> istek) {
    {
      std::lock_guard k(kilit);
      iptaller.push_back(std::move(istek));
    }
    curl_multi_wakeup(coklu);
  }

  // The address must name its scheme: libcurl would otherwise guess plain http for it.
  static std::optional<std::string> adres_coz(Istek& i) {
    i.cozulmus = curl_url();
    if (!i.cozulmus) return "Ağ hatası: istek hazırlanamadı";
    CURLUcode h = curl_url_set(i.cozulmus, CURLUPART_URL, i.adres.c_str(), 0);
    if (h != CURLUE_OK) return std::string("Ağ hatası: ") + curl_url_strerror(h);
    return std::nullopt;
  }

  bool hazirla(Istek& i) {
    i.kolay = curl_easy_init();
    if (!i.kolay) return false;
    CURL* k = i.kolay;
    curl_easy_setopt(k, CURLOPT_CURLU, i.cozulmus);
    curl_easy_setopt(k, CURLOPT_PRIVATE, &i);
    curl_easy_setopt(k, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(k, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(k, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(k, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(k, CURLOPT_MAXREDIRS, ayarlar.en_cok_yonlendirme);
    curl_easy_setopt(k, CURLOPT_USERAGENT, kKullaniciAjani);
    i.basliklar = curl_slist_append(nullptr, "Accept: */*");
    curl_easy_setopt(k, CURLOPT_HTTPHEADER, i.basliklar);
    curl_easy_setopt(k, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(ayarlar.baglanti_zaman_asimi.count()));
    curl_easy_setopt(k, CURLOPT_TIMEOUT_MS, static_cast<long>(ayarlar.istek_zaman_asimi.count()));
    curl_easy_setopt(k, CURLOPT_MAXAGE_CONN, static_cast<long>(ayarlar.bosta_kalma.count()));
    curl_easy_setopt(k, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2TLS);
    // OpenSSL's own order puts AES-256 first; AES-128-GCM is as safe for this use, and the
    // cheapest to decrypt where the processor has AES instructions, as the desktops have.
    curl_easy_setopt(k, CURLOPT_TLS13_CIPHERS,
                     "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256");
    // Over HTTPS, requests made together wait for the first connection's handshake to tell
    // whether it multiplexes, rather than each opening its own. Plain http learns that only
    // from a response, so there a stalled response would hold the others back: no waiting.
    if (guvenli_mi(i)) curl_easy_setopt(k, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(k, CURLOPT_ERRORBUFFER, i.hata_tamponu);
    // Bodies of a MiB and more: fewer, larger reads from the socket and fewer callbacks.
    curl_easy_setopt(k, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(k, CURLOPT_WRITEFUNCTION, govde_yaz);
    curl_easy_setopt(k, CURLOPT_WRITEDATA, &i);
    curl_easy_setopt(k, CURLOPT_HEADERFUNCTION, baslik_oku);
    curl_easy_setopt(k, CURLOPT_HEADERDATA, &i);
    // Only the compiled-in roots (and the extra authority of OSKAN_EK_KOK_SERTIFIKA), from the
    // process's one store: no CA file or folder of the system. A libcurl whose TLS is not
    // OpenSSL cannot take the store and would trust its system's roots instead: no request.
    curl_easy_setopt(k, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(k, CURLOPT_CAPATH, nullptr);
    if (curl_easy_setopt(k, CURLOPT_SSL_CTX_FUNCTION, kok_deposunu_bagla) != CURLE_OK) return false;
    vekil_ayarla(i);
    return true;
  }

  // Every TLS context verifies against the process's store of trusted roots.
  static CURLcode kok_deposunu_bagla(CURL*, void* ssl_baglami, void*) {
    X509_STORE* depo = guvenilen_kok_deposu();
    if (!depo) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_baglami), depo);
    return CURLE_OK;
  }

  // Proxies from HTTP_PROXY, HTTPS_PROXY, ALL_PROXY and NO_PROXY, in either case (libcurl
  // alone ignores the upper-case HTTP_PROXY).
  static bool guvenli_mi(const Istek& i) {
    char* sema = nullptr;
    curl_url_get(i.cozulmus, CURLUPART_SCHEME, &sema, 0);  // lower case
    bool guvenli = sema && std::string_view(sema) == "https";
    curl_free(sema);
    return guvenli;
  }

  static void vekil_ayarla(Istek& i) {
    const bool guvenli = guvenli_mi(i);
    const char* vekil =
        guvenli ? ortam("https_proxy", "HTTPS_PROXY") : ortam("http_proxy", "HTTP_PROXY");
    if (!vekil) vekil = ortam("all_proxy", "ALL_PROXY");
    curl_easy_setopt(i.kolay, CURLOPT_PROXY, vekil ? vekil : "");
    if (const char* haric = ortam("no_proxy", "NO_PROXY")) {
      curl_easy_setopt(i.kolay, CURLOPT_NOPROXY, haric);
    }
  }

  void bitir(CURL* kolay, CURLcode kod) {
    auto it = etkinler.find(kolay);
    if (it == etkinler.end()) return;
    auto istek = it->second;
    etkinler.erase(it);
    curl_multi_remove_handle(coklu, kolay);
    long durum = 0;
    curl_easy_getinfo(kolay, CURLINFO_RESPONSE_CODE, &durum);
    if (istek->durumla_kesildi || (kod == CURLE_OK && (durum < 200 || durum > 299))) {
      istek->tamamla(Hata{durum_hatasi(durum)});
    } else if (istek->boyut_asildi) {
      istek->tamamla(Hata{kBoyutAsildi});
    } else if (kod != CURLE_OK) {
      istek->tamamla(Hata{ag_hatasi(kod, istek->hata_tamponu)});
    } else {
      istek->tamamla(std::move(istek->govde));
    }
  }

  void dongu() {
    for (;;) {
      std::vector<std::shared_ptr<Istek>> gelen, birakilan;
      {
        std::lock_guard k(kilit);
        if (dur) return;
        gelen.swap(yeniler);
        birakilan.swap(iptaller);
        if (kapali) {
          for (auto& [kolay, istek] : etkinler) birakilan.push_back(istek);
          birakilan.insert(birakilan.end(), gelen.begin(), gelen.end());
          gelen.clear();
        }
      }
      for (auto& istek : gelen) {
        if (auto hata = adres_coz(*istek)) {
          istek->tamamla(Hata{*hata});
          continue;
        }
        if (!hazirla(*istek) || curl_multi_add_handle(coklu, istek->kolay) != CURLM_OK) {
          istek->tamamla(Hata{"Ağ hatası: istek hazırlanamadı"});
          continue;
        }
        etkinler.emplace(istek->kolay, istek);
      }
      for (auto& istek : birakilan) {
        auto it = istek->kolay ? etkinler.find(istek->kolay) : etkinler.end();
        if (it != etkinler.end()) {
          etkinler.erase(it);
          curl_multi_remove_handle(coklu, istek->kolay);
        }
        istek->tamamla(Hata{kBirakildi});
      }
      int calisan = 0;
      const uint64_t once = alinan_bayt;
      curl_multi_perform(coklu, &calisan);
      int kalan = 0;
      while (CURLMsg* m = curl_multi_info_read(coklu, &kalan)) {
        if (m->msg == CURLMSG_DONE) bitir(m->easy_handle, m->data.result);
      }
      // Over HTTP/2 libcurl (7.88) may keep data it has read for one transfer in its own
      // buffers while it serves another, with nothing left on the socket to end the wait: the
      // transfer then stood still until the wait's end, a second at a time. So while a round
      // brings bytes, the next one starts at once, and while requests run the wait is short.
      int bekle = alinan_bayt != once ? 0 : etkinler.empty() ? 1000 : 100;
      curl_multi_poll(coklu, nullptr, 0, bekle, nullptr);
    }
  }
};

namespace {

// Queues a request whose answer goes to `isleyici`. Everything it uses is its own: once the
// request is queued, the answer may resume the awaiting coroutine on another thread, and free
// the frame the caller's lambda lives in, before this returns.
template <typename Isleyici>
void istegi_baslat(std::shared_ptr<HttpIstemci::Ic> ic, uint64_t en_cok, Isleyici isleyici,
                   std::string adres) {
  auto istek = std::make_shared<Istek>();
  istek->adres = std::move(adres);
  istek->en_cok = en_cok;
  auto yuva = asio::get_associated_cancellation_slot(isleyici);
  auto yurutucu = asio::prefer(asio::get_associated_executor(isleyici),
                               asio::execution::outstanding_work.tracked);
  auto kutu = std::make_shared<std::optional<Isleyici>>(std::move(isleyici));
  istek->bitti = [kutu, yurutucu](Sonuc<Govde> s) {
    asio::post(yurutucu, [kutu, s = std::move(s)]() mutable {
      Isleyici h = std::move(**kutu);
      kutu->reset();
      std::move(h)(std::move(s));
    });
  };
  if (yuva.is_connected()) {
    std::weak_ptr<Istek> zayif = istek;
    std::weak_ptr<HttpIstemci::Ic> zayif_ic = ic;
    yuva.assign([zayif, zayif_ic](asio::cancellation_type) {
      auto i = zayif.lock();
      auto c = zayif_ic.lock();
      if (i && c) c->iptal(std::move(i));
    });
  }
  ic->ekle(std::move(istek));
}

}  // namespace

std::shared_ptr<HttpIstemci> HttpIstemci::olustur(IstemciAyarlari ayarlar) {
  static const bool hazir = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!hazir) return nullptr;
  auto ic = std::make_shared<Ic>();
  ic->ayarlar = ayarlar;
  ic->coklu = curl_multi_init();
  if (!ic->coklu) return nullptr;
  curl_multi_setopt(ic->coklu, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  curl_multi_setopt(ic->coklu, CURLMOPT_MAX_HOST_CONNECTIONS, kEnCokBaglanti);
  curl_multi_setopt(ic->coklu, CURLMOPT_MAXCONNECTS, kEnCokBaglanti);
  ic->is_parcacigi = std::thread([p = ic.get()] { p->dongu(); });
  return std::shared_ptr<HttpIstemci>(new HttpIstemci(std::move(ic)));
}

HttpIstemci::~HttpIstemci() = default;

void HttpIstemci::kapat() {
  ic_->kapat();
}

Gorev<Sonuc<Govde>> HttpIstemci::getir(std::string adres, uint64_t en_cok) {
  auto baslat = [ic = ic_, en_cok](auto isleyici, std::string adres) {
    istegi_baslat(ic, en_cok, std::move(isleyici), std::move(adres));
  };
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(Sonuc<Govde>)>(
      baslat, asio::use_awaitable, std::move(adres));
}

}  // namespace oskan::sunucu
