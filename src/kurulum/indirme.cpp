#include "kurulum/indirme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <asio/experimental/channel.hpp>
#include <cerrno>
#include <deque>

#include "kurulum/ozet.hpp"
#include "kurulum/parca_kaynagi.hpp"
#include "lib/hata_metni.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

constexpr const char* kYazilamadi = "Dosya yazılamadı";
constexpr const char* kKlasorYok = "Klasör oluşturulamadı";

// Flushes a file to stable storage: the full-sync control on macOS, fsync elsewhere.
int diske_yaz(int fd) {
  for (;;) {
#ifdef __APPLE__
    int r = ::fcntl(fd, F_FULLFSYNC);
#else
    int r = ::fsync(fd);
#endif
    if (r == 0 || errno != EINTR) return r;
  }
}

Sonuc<void> klasor_olustur(const fs::path& dosya) {
  std::error_code h;
  fs::create_directories(dosya.parent_path(), h);
  if (h) return Hata{dosya_hatasi(kKlasorYok, h)};
  return {};
}

// How many leading chunks of a staged file are already right; the file is cut after them.
size_t devam_taramasi(const fs::path& yol, const Dosya& d, std::atomic<uint64_t>& yazilan) {
  int fd = ::open(yol.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat bilgi {};
  uint64_t boyut = ::fstat(fd, &bilgi) == 0 ? static_cast<uint64_t>(bilgi.st_size) : 0;
  size_t dogru = 0;
  uint64_t son = 0;
  std::string tampon;
  for (const Parca& p : d.parcalar) {
    if (boyut < son + p.n) break;
    tampon.resize(p.n);
    uint64_t okunan = 0;
    while (okunan < p.n) {
      ssize_t r = ::read(fd, tampon.data() + okunan, p.n - okunan);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      okunan += static_cast<uint64_t>(r);
    }
    if (okunan != p.n || sha256(tampon) != p.h) break;
    son += p.n;
    ++dogru;
  }
  while (::ftruncate(fd, static_cast<off_t>(son)) != 0 && errno == EINTR) {
  }
  yazilan += son;
  ::close(fd);
  return dogru;
}

// Hashes a finished staged file; a wrong one is deleted so the next job fetches it again.
Sonuc<void> sonlandir(const IsGirdisi& is, const Dosya& d) {
  fs::path yol = is.hazirlik() / d.yol;
  if (d.boyut == 0) {
    if (auto s = klasor_olustur(yol); !s) return s;
    int fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Hata{dosya_hatasi(kYazilamadi, errno)};
    ::close(fd);
  }
  auto ozet = dosya_ozeti(yol, nullptr, *is.iptal);
  if (!ozet) return std::move(ozet).hatayi_al();
  if (*ozet != d.sha256) {
    std::error_code h;
    fs::remove(yol, h);
    return Hata{"Bir dosya doğrulanamadı; tekrar dene."};
  }
  return {};
}

// The one staged file open for appending.
class Yazici {
 public:
  ~Yazici() { kapat(); }

  Sonuc<void> ekle(size_t dosya, const fs::path& yol, std::string_view veri) {
    if (acik_ != dosya || fd_ < 0) {
      if (auto s = klasor_olustur(yol); !s) return s;
      int yeni = ::open(yol.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
      if (yeni < 0) return Hata{dosya_hatasi(kYazilamadi, errno)};
      kapat();
      fd_ = yeni;
      acik_ = dosya;
    }
    while (!veri.empty()) {
      ssize_t n = ::write(fd_, veri.data(), veri.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return Hata{dosya_hatasi(kYazilamadi, errno)};
      }
      veri.remove_prefix(static_cast<size_t>(n));
    }
    return {};
  }

  Sonuc<void> bitir() {
    int hata = diske_yaz(fd_) == 0 ? 0 : errno;
    kapat();
    if (hata) return Hata{dosya_hatasi(kYazilamadi, hata)};
    return {};
  }

 private:
  void kapat() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  size_t acik_ = SIZE_MAX;
};

using Kanal = asio::experimental::channel<void(asio::error_code, Sonuc<std::string>)>;

struct Ucustaki {
  std::shared_ptr<Kanal> kanal;
  std::shared_ptr<asio::cancellation_signal> iptal;
};

}  // namespace

Gorev<Sonuc<void>> indirme_asamasi(std::shared_ptr<IsGirdisi> is, std::vector<size_t> liste) {
  Ilerleme& ilerleme = *is->ilerleme;
  ilerleme.asama_ayarla("indirme");
  auto baglam = std::make_shared<GetirmeBaglami>();
  baglam->is = is;
  auto dizin_kur = [is] {
    return parca_dizini_kur(is->klasor, is->eski ? &*is->eski : nullptr, is->yeni);
  };
  baglam->dizin = co_await is->calisma.engelle(std::move(dizin_kur));

  std::vector<const Dosya*> dosyalar;
  uint64_t yazilacak = 0;
  for (size_t i : liste) {
    dosyalar.push_back(&is->yeni.dosyalar[i]);
    yazilacak += is->yeni.dosyalar[i].boyut;
  }
  ilerleme.yazilacak = yazilacak;

  auto tara = [is, &dosyalar] {
    std::vector<size_t> k;
    for (const Dosya* d : dosyalar) {
      k.push_back(devam_taramasi(is->hazirlik() / d->yol, *d, is->ilerleme->yazilan));
    }
    return k;
  };
  auto korunan = co_await is->calisma.engelle(std::move(tara));

  std::vector<ParcaOgesi> ogeler;
  std::vector<size_t> kalan(dosyalar.size());
  uint64_t indirilecek = 0;
  for (size_t i = 0; i < dosyalar.size(); ++i) {
    const auto& parcalar = dosyalar[i]->parcalar;
    kalan[i] = parcalar.size() - korunan[i];
    for (size_t j = korunan[i]; j < parcalar.size(); ++j) {
      ogeler.push_back({i, &parcalar[j]});
      if (!baglam->dizin.count(parcalar[j].h)) indirilecek += parcalar[j].z;
    }
  }
  ilerleme.indirilecek = indirilecek;

  for (size_t i = 0; i < dosyalar.size(); ++i) {
    if (kalan[i] != 0) continue;
    auto bitir = [is, d = dosyalar[i]] { return sonlandir(*is, *d); };
    auto s = co_await is->calisma.engelle(std::move(bitir));
    if (!s) co_return s;
  }

  // The pipeline: at most six chunk tasks running or holding an unused result; results are
  // used strictly in item order.
  auto yurutucu = co_await asio::this_coro::executor;
  std::deque<Ucustaki> bekleyen;
  size_t siradaki = 0;
  auto doldur = [&] {
    while (bekleyen.size() < kAyniAndaParca && siradaki < ogeler.size()) {
      Ucustaki u{std::make_shared<Kanal>(yurutucu, 1), std::make_shared<asio::cancellation_signal>()};
      asio::co_spawn(
          yurutucu,
          [oge = ogeler[siradaki], baglam, kanal = u.kanal]() -> Gorev<void> {
            auto sonuc = co_await parca_getir(oge, baglam);
            kanal->try_send(asio::error_code{}, std::move(sonuc));
          },
          asio::bind_cancellation_slot(u.iptal->slot(), asio::detached));
      bekleyen.push_back(std::move(u));
      ++siradaki;
    }
  };
  auto birak = [&] {
    for (auto& u : bekleyen) u.iptal->emit(asio::cancellation_type::all);
    bekleyen.clear();
  };

  auto yazici = std::make_shared<Yazici>();
  for (size_t tuketilen = 0; tuketilen < ogeler.size(); ++tuketilen) {
    doldur();
    Ucustaki u = std::move(bekleyen.front());
    bekleyen.pop_front();
    Sonuc<std::string> veri = co_await u.kanal->async_receive(asio::use_awaitable);
    if (!veri) {
      birak();
      co_return std::move(veri).hatayi_al();
    }
    doldur();
    const ParcaOgesi& oge = ogeler[tuketilen];
    const Dosya& d = *dosyalar[oge.dosya];
    bool son_parca = --kalan[oge.dosya] == 0;
    auto yaz = [is, yazici, &oge, &d, son_parca, veri = std::move(veri).deger()]() -> Sonuc<void> {
          if (auto s = yazici->ekle(oge.dosya, is->hazirlik() / d.yol, veri); !s) return s;
          is->ilerleme->yazilan += veri.size();
          if (!son_parca) return {};
          if (auto s = yazici->bitir(); !s) return s;
          return sonlandir(*is, d);
        };
    auto s = co_await is->calisma.engelle(std::move(yaz));
    if (!s) {
      birak();
      co_return s;
    }
  }
  if (is->iptal_edildi()) co_return Hata{kIptalIsareti};
  co_return Sonuc<void>{};
}

}  // namespace oskan
