#include "kurulum/parca_kaynagi.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
// For the decoder's stable-output parameter, which the shared library of the same version
// takes like any other parameter.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <set>

#include "kurulum/ozet.hpp"
#include "sunucu/adres.hpp"
#include "temel/blok_yazici.hpp"
#include "temel/gunluk.hpp"

namespace oskan {

namespace {

constexpr const char* kBozukParca = "İndirilen parça bozuk çıktı.";
constexpr int kDenemeSayisi = 5;

// The longest body a chunk of n bytes can come as: zstd's bound for one frame of n bytes and
// room for the headers of more frames, as an object stored in several frames has. The
// manifest's compressed size only feeds the progress figures: the object behind a hash may be
// stored at another level or in other frames and still hold the right bytes.
uint64_t govde_siniri(uint64_t n) {
  return ZSTD_compressBound(n) + (4 << 10);
}

template <class Secici>
void dosyalari_ekle(ParcaDizini& dizin, int kok, const Manifest& m, Secici secili) {
  for (const Dosya& d : m.dosyalar) {
    if (!secili(d)) continue;
    UstKlasor u = ust_klasor(kok, d.yol, Yurume::oku);
    struct stat bilgi {};
    if (!u || ::fstatat(u.klasor.fd(), u.ad.c_str(), &bilgi, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(bilgi.st_mode) || static_cast<uint64_t>(bilgi.st_size) != d.boyut) {
      continue;
    }
    uint64_t konum = 0;
    for (const Parca& p : d.parcalar) {
      dizin[p.h].push_back({d.yol, konum});
      konum += p.n;
    }
  }
}

bool tam_oku(int fd, char* hedef, uint64_t n, uint64_t konum) {
  while (n > 0) {
    ssize_t r = ::pread(fd, hedef, n, static_cast<off_t>(konum));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    hedef += r;
    n -= static_cast<uint64_t>(r);
    konum += static_cast<uint64_t>(r);
  }
  return true;
}

// The chunk's bytes at one place the index knows for it, unchecked.
std::optional<ParcaVerisi> yerelden_oku(int kok, const ParcaYeri& yer, const Parca& p,
                                        uint64_t kayma) {
  UstKlasor u = ust_klasor(kok, yer.yol, Yurume::oku);
  Tutamac fd;
  if (!u || dosya_ac(u.klasor.fd(), u.ad, O_RDONLY, fd) != 0) return std::nullopt;
  ParcaVerisi veri(p.n, kayma);
  if (!tam_oku(fd.fd(), veri.data(), p.n, yer.konum)) return std::nullopt;
  return veri;
}

// Bytes `al` obtains on the blocking pool (a read or a decompression), kept only when they are
// the chunk's. A chunk of a file of several chunks is checked in its file's turn, which feeds
// the file's digest (SiraliOzet): in the same call when the turn is free, else when it comes.
template <class Al>
Gorev<std::optional<ParcaVerisi>> al_ve_denetle(IsGirdisi& is, SiraliOzet* sirali,
                                                const ParcaOgesi& oge, Al al) {
  const Parca& p = *oge.parca;
  const bool sirada = sirali && sirali->hemen_al(oge.konum);
  auto al_denetle = [&]() -> std::optional<ParcaVerisi> {
    std::optional<ParcaVerisi> veri = al();
    if (sirada) {
      if (!veri) {
        sirali->birak();
      } else if (!sirali->denetle_ve_ilerle(*veri, p.h)) {
        veri.reset();
      }
    } else if (veri && !sirali && sha256(*veri) != p.h) {
      veri.reset();
    }
    return veri;
  };
  auto veri = co_await is.calisma.engelle(std::move(al_denetle));
  if (veri && sirali && !sirada && !co_await sirali->denetle(is.calisma, oge.konum, *veri, p.h)) {
    veri.reset();
  }
  co_return veri;
}

}  // namespace

ParcaDizini parca_dizini_kur(int kok, const Manifest* eski, const Manifest& yeni,
                             const std::vector<size_t>& liste) {
  // A path the new version lists holds its new bytes unless it is on the download list, so
  // the old version's places in it count only when it is on the list. One on the list that
  // the old version lists at the same size holds other bytes than the new ones, as a rule the
  // old version's: its new places would only be read to fail their hash, and the download
  // total would grow during the job. A damaged file still offers its old places (which of its
  // chunks are wrong is not known), and one the old version does not list its new places.
  std::set<std::string_view> yeni_yollar, indirilecek;
  for (const Dosya& d : yeni.dosyalar) yeni_yollar.insert(d.yol);
  for (size_t i : liste) indirilecek.insert(yeni.dosyalar[i].yol);
  std::map<std::string_view, uint64_t> eski_boyutlar;
  ParcaDizini dizin;
  if (eski) {
    for (const Dosya& d : eski->dosyalar) eski_boyutlar[d.yol] = d.boyut;
    dosyalari_ekle(dizin, kok, *eski, [&](const Dosya& d) {
      return !yeni_yollar.count(d.yol) || indirilecek.count(d.yol);
    });
  }
  dosyalari_ekle(dizin, kok, yeni, [&](const Dosya& d) {
    if (!indirilecek.count(d.yol)) return true;
    auto eski_boyut = eski_boyutlar.find(d.yol);
    return eski_boyut == eski_boyutlar.end() || eski_boyut->second != d.boyut;
  });
  return dizin;
}

ParcaVerisi::ParcaVerisi(size_t n, uint64_t kayma) : n_(n) {
  // A block's room more than the bytes, from the plain allocator: an aligned allocation's
  // split-off remainders scattered a job's many large chunks over the heap, which then held
  // a quarter more memory.
  constexpr uint64_t kBlok = BlokYazici::kBlok;
  taban_.reset(static_cast<char*>(std::malloc(n + kBlok)));
  if (!taban_) throw std::bad_alloc();
  const auto adres = reinterpret_cast<uintptr_t>(taban_.get());
  bayt_ = taban_.get() + ((kayma - adres) & (kBlok - 1));
}

std::optional<ParcaVerisi> zstd_ac(std::string_view govde, uint64_t n, uint64_t kayma) {
  // One decoder per blocking-pool thread, reset before every body: no allocation per chunk.
  using Cozucu = std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)>;
  thread_local Cozucu ctx(nullptr, ZSTD_freeDCtx);
  if (!ctx) {
    ctx.reset(ZSTD_createDCtx());
    if (!ctx) return std::nullopt;
  }
  ZSTD_DCtx_reset(ctx.get(), ZSTD_reset_session_and_parameters);
  // The output buffer stays put from the first call to the last, so frames are decoded
  // straight into it instead of through the decoder's own window.
  ZSTD_DCtx_setParameter(ctx.get(), ZSTD_d_stableOutBuffer, 1);
  // One byte of room beyond n shows a body that decompresses to more than the chunk.
  ParcaVerisi cikti(n + 1, kayma);
  ZSTD_inBuffer giris{govde.data(), govde.size(), 0};
  ZSTD_outBuffer cikis{cikti.data(), cikti.size(), 0};
  size_t son = 1;
  while (giris.pos < giris.size) {
    son = ZSTD_decompressStream(ctx.get(), &cikis, &giris);
    if (ZSTD_isError(son)) return std::nullopt;
    if (cikis.pos == cikis.size) return std::nullopt;
  }
  // A body that ends inside a frame leaves the decoder wanting more.
  if (son != 0 || cikis.pos != n) return std::nullopt;
  cikti.kisalt(n);
  return cikti;
}

namespace {

// A failed download attempt of a chunk, in the support log.
void deneme_gunlukle(const IsGirdisi& is, const std::string& adres, int deneme,
                     const std::string& neden) {
  gunluk::uyari("indirme", is.oyun + ": parça " + gunluk::adres_metni(adres) + ", deneme " +
                               std::to_string(deneme + 1) + "/" + std::to_string(kDenemeSayisi) +
                               ": " + neden);
}

}  // namespace

Gorev<Sonuc<ParcaVerisi>> parca_getir(ParcaOgesi oge, std::shared_ptr<GetirmeBaglami> b) {
  IsGirdisi& is = *b->is;
  Ilerleme& ilerleme = *is.ilerleme;
  const Parca& p = *oge.parca;
  if (is.iptal_edildi()) co_return Hata{kIptalIsareti};

  SiraliOzet* sirali = b->ozetler.empty() ? nullptr : b->ozetler[oge.dosya].get();

  // Every place the index knows for the chunk in turn; the first whose bytes match wins.
  if (auto yerler = b->dizin.find(p.h); yerler != b->dizin.end()) {
    for (const ParcaYeri& yer : yerler->second) {
      auto oku = [kok = is.kok->fd(), &yer, &p, konum = oge.konum] {
        return yerelden_oku(kok, yer, p, konum);
      };
      auto veri = co_await al_ve_denetle(is, sirali, oge, std::move(oku));
      if (veri) co_return std::move(*veri);
    }
    ilerleme.indirilecek += p.z;
  }

  std::string adres =
      is.sunucu + sunucu::bolum_kodla(is.oyun) + "/parca/" + p.h.substr(0, 2) + "/" + p.h + ".zst";
  std::string son_hata;
  for (int deneme = 0; deneme < kDenemeSayisi; ++deneme) {
    if (deneme > 0) co_await uyu(is.bekleme_tabani * (1 << std::min(deneme, 4)), *is.iptal);
    if (is.iptal_edildi()) co_return Hata{kIptalIsareti};
    if (is.hiz) {
      co_await is.hiz->bekle(p.z, *is.iptal);
      if (is.iptal_edildi()) co_return Hata{kIptalIsareti};
    }
    // A body longer than any object of the chunk could be is cut off there and is as bad as
    // one that does not decompress.
    auto govde = co_await is.istemci->getir(adres, govde_siniri(p.n));
    if (!govde && govde.hata() == sunucu::kBoyutAsildi) {
      son_hata = kBozukParca;
      deneme_gunlukle(is, adres, deneme, "gövde sınırı aşıldı");
      continue;
    }
    if (!govde) {
      son_hata = govde.hata();
      deneme_gunlukle(is, adres, deneme, son_hata);
      continue;
    }
    ilerleme.indirilen += govde->size();
    // An object larger than announced grows the total with it, so the figures still add up.
    if (govde->size() > p.z) ilerleme.indirilecek += govde->size() - p.z;
    auto ac = [&govde, &p, konum = oge.konum] { return zstd_ac(*govde, p.n, konum); };
    auto veri = co_await al_ve_denetle(is, sirali, oge, std::move(ac));
    if (veri) co_return std::move(*veri);
    son_hata = kBozukParca;
    deneme_gunlukle(is, adres, deneme, "açılmadı ya da özeti tutmadı");
  }
  co_return Hata{"İndirme başarısız oldu. " + son_hata};
}

}  // namespace oskan
