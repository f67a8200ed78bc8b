#include "kurulum/indirme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <asio/experimental/channel.hpp>
#include <cerrno>
#include <deque>
#include <optional>

#include "kurulum/bos_yer.hpp"
#include "kurulum/onden_olusturma.hpp"
#include "kurulum/ozet.hpp"
#include "kurulum/parca_kaynagi.hpp"
#include "temel/blok_yazici.hpp"
#include "temel/dosya.hpp"
#include "temel/hata_metni.hpp"

// GCC 12 pairs the coroutine frame's class-specific operator delete with the global operator
// new that Asio's frame allocator calls inside the frame's operator new, and warns of a
// mismatch: the pair is Asio's own and matches.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace oskan {

namespace {

constexpr const char* kYazilamadi = "Dosya yazılamadı";
constexpr const char* kKlasorYok = "Klasör oluşturulamadı";

// Opens a staged file that is the launcher's alone: a regular file with no other name. A
// hard link made to a file elsewhere passes every check of the path, so its link count is
// what tells it: such an entry counts as not there (EMLINK) before anything is cut or written.
int yalniz_hazirlik_ac(int klasor, const std::string& ad, int bayraklar, Tutamac& fd) {
  if (int h = dosya_ac(klasor, ad, bayraklar & ~O_TRUNC, fd)) return h;
  struct stat bilgi {};
  if (::fstat(fd.fd(), &bilgi) != 0) return errno;
  if (bilgi.st_nlink > 1) {
    fd = Tutamac();
    return EMLINK;
  }
  if ((bayraklar & O_TRUNC) && ::ftruncate(fd.fd(), 0) != 0) return errno;
  return 0;
}

// A file of the staging folder, opened with `bayraklar`. The staging folder holds only regular
// files and folders the launcher made: whatever else stands on the way or at the place (a
// link, a hard link, a pipe, a folder where a file goes) is removed, never followed or
// written through; its chunks are fetched again.
Sonuc<Tutamac> hazirlik_dosyasi(const IsGirdisi& is, const std::string& yol, int bayraklar) {
  UstKlasor u = ust_klasor(is.hazirlik.fd(), yol, Yurume::temizle);
  if (!u) return Hata{dosya_hatasi(kKlasorYok, u.hata_no)};
  Tutamac fd;
  int h = yalniz_hazirlik_ac(u.klasor.fd(), u.ad, bayraklar, fd);
  if (h == ELOOP || h == EISDIR || h == EINVAL || h == EMLINK) {
    h = agaci_sil(u.klasor.fd(), u.ad);
    // Made anew when the caller makes it; otherwise the file is simply gone. A file the
    // stage's making task put there meanwhile is taken, with the same checks.
    if (h == 0) {
      h = yalniz_hazirlik_ac(u.klasor.fd(), u.ad, bayraklar | (bayraklar & O_CREAT ? O_EXCL : 0),
                             fd);
      if (h == EEXIST) h = yalniz_hazirlik_ac(u.klasor.fd(), u.ad, bayraklar, fd);
    }
  }
  if (h != 0) return Hata{dosya_hatasi(kYazilamadi, h)};
  return fd;
}

// What is known of a staged file's bytes: the whole-file SHA-256 of the prefix the resume scan
// kept (fed on by the file's chunk tasks, see SiraliOzet) and the bytes appended. The digest
// stands for reading the finished file again only while the file is known to hold exactly
// those bytes (`kesin`); when that is in doubt the finished file is read and hashed as usual.
struct DosyaOzeti {
  Sha256Akisi akis;
  uint64_t bayt = 0;
  bool kesin = true;
};

struct Tarama {
  size_t dogru = 0;  // leading chunks that are right
  DosyaOzeti ozet;
};

// How many leading chunks of a staged file are already right; the file is cut after them.
Tarama devam_taramasi(const IsGirdisi& is, const Dosya& d) {
  Tarama t;
  auto acilan = hazirlik_dosyasi(is, d.yol, O_RDWR);
  if (!acilan) return t;
  int fd = acilan->fd();
  struct stat bilgi {};
  uint64_t boyut = ::fstat(fd, &bilgi) == 0 ? static_cast<uint64_t>(bilgi.st_size) : 0;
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
    t.ozet.akis.ekle(tampon);
    son += p.n;
    ++t.dogru;
  }
  int kesildi;
  while ((kesildi = ::ftruncate(fd, static_cast<off_t>(son))) != 0 && errno == EINTR) {
  }
  t.ozet.bayt = son;
  t.ozet.kesin =
      kesildi == 0 || (::fstat(fd, &bilgi) == 0 && static_cast<uint64_t>(bilgi.st_size) == son);
  is.ilerleme->yazilan += son;
  return t;
}

// Forces a staged file's bytes to stable storage.
Sonuc<void> hazirligi_diske_indir(const IsGirdisi& is, const Dosya& d) {
  auto fd = hazirlik_dosyasi(is, d.yol, O_WRONLY);
  if (!fd) return std::move(fd).hatayi_al();
  if (diske_indir(fd->fd()) != 0) return Hata{dosya_hatasi(kYazilamadi, errno)};
  return {};
}

// Checks a finished staged file against its SHA-256; a wrong one is deleted so the next job
// fetches it again. `bilinen` is the digest of the bytes known to be in the file, when they
// are known; otherwise the file is read.
Sonuc<void> sonlandir(const IsGirdisi& is, const Dosya& d, std::optional<std::string> bilinen) {
  if (d.boyut == 0) {
    auto bos = hazirlik_dosyasi(is, d.yol, O_WRONLY | O_CREAT | O_TRUNC);
    if (!bos) return std::move(bos).hatayi_al();
  }
  std::string ozet;
  if (bilinen) {
    // The cancel test of the first read stays.
    if (is.iptal_edildi()) return Hata{kIptalIsareti};
    ozet = std::move(*bilinen);
  } else {
    auto fd = hazirlik_dosyasi(is, d.yol, O_RDONLY);
    if (!fd) return std::move(fd).hatayi_al();
    auto okunan = dosya_ozeti(fd->fd(), nullptr, *is.iptal);
    if (!okunan) return std::move(okunan).hatayi_al();
    ozet = std::move(*okunan);
  }
  if (ozet != d.sha256) {
    if (UstKlasor u = ust_klasor(is.hazirlik.fd(), d.yol, Yurume::oku)) {
      ::unlinkat(u.klasor.fd(), u.ad.c_str(), 0);
    }
    return Hata{"Bir dosya doğrulanamadı; tekrar dene."};
  }
  return {};
}

// Flushes a file whose last chunk is written and closes it; `kesin` turns false if its length
// is not what was appended.
Sonuc<void> diske_indir_ve_kapat(Tutamac fd, uint64_t uzunluk, bool& kesin) {
  int hata = diske_indir(fd.fd()) == 0 ? 0 : errno;
  struct stat bilgi {};
  if (::fstat(fd.fd(), &bilgi) != 0 || static_cast<uint64_t>(bilgi.st_size) != uzunluk) {
    kesin = false;
  }
  if (hata) return Hata{dosya_hatasi(kYazilamadi, hata)};
  return {};
}

// A staged file open for appending, the file of one writer. The job's progress counts its
// bytes as they reach the file: bytes still waiting in the block writer's buffer are not
// written yet, and would be lost with the process.
class Yazici {
 public:
  // `kesin` turns false unless the file opens with the length `onceki` of the bytes already
  // accounted for, or when a write fails part-way.
  Sonuc<void> ekle(const IsGirdisi& is, const Dosya& d, std::string_view veri, uint64_t onceki,
                   bool& kesin) {
    if (!fd_) {
      auto yeni = hazirlik_dosyasi(is, d.yol, O_RDWR | O_CREAT);
      if (!yeni) return std::move(yeni).hatayi_al();
      fd_ = std::move(*yeni);
      struct stat bilgi {};
      if (::fstat(fd_.fd(), &bilgi) != 0) return Hata{dosya_hatasi(kYazilamadi, errno)};
      const auto uzunluk = static_cast<uint64_t>(bilgi.st_size);
      if (uzunluk != onceki) kesin = false;
      if (uzunluk < d.boyut) {
        if (int h = yer_ayir(fd_.fd(), d.boyut)) return Hata{dosya_hatasi(kYazilamadi, h)};
      }
      if (int h = blok_.baslat(fd_.fd(), uzunluk, d.boyut)) {
        return Hata{dosya_hatasi(kYazilamadi, h)};
      }
      sayilan_ = uzunluk;
    }
    const int h = blok_.ekle(veri);
    say(is);
    if (h) {
      kesin = false;
      return Hata{dosya_hatasi(kYazilamadi, h)};
    }
    return {};
  }

  // Writes the bytes still waiting in the block writer and cuts the file at its length, so
  // the file holds every chunk appended; nothing is flushed yet.
  Sonuc<void> kapat(const IsGirdisi& is, bool& kesin) {
    if (!fd_) return {};
    const int h = blok_.bitir();
    say(is);
    if (h) {
      kesin = false;
      return Hata{dosya_hatasi(kYazilamadi, h)};
    }
    return {};
  }

  // Hands the finished file over, with the length appended to it, for its flush.
  Tutamac birak(uint64_t& uzunluk) {
    uzunluk = blok_.uzunluk();
    return std::move(fd_);
  }

 private:
  // Adds the bytes that reached the file since the last count to the progress.
  void say(const IsGirdisi& is) {
    const uint64_t dosyada = blok_.dosyada();
    if (dosyada > sayilan_) is.ilerleme->yazilan += dosyada - sayilan_;
    sayilan_ = std::max(sayilan_, dosyada);
  }

  Tutamac fd_;
  BlokYazici blok_;
  uint64_t sayilan_ = 0;  // bytes of the file the progress has counted
};

using Kanal = asio::experimental::channel<void(asio::error_code, Sonuc<ParcaVerisi>)>;

struct Ucustaki {
  std::shared_ptr<Kanal> kanal;
  std::shared_ptr<asio::cancellation_signal> iptal;
};

using ParcaBaytlari = std::shared_ptr<const ParcaVerisi>;
using ParcaKanali = asio::experimental::channel<void(asio::error_code, ParcaBaytlari)>;
using BitisKanali = asio::experimental::channel<void(asio::error_code, Sonuc<void>)>;
using Uyandirma = asio::experimental::channel<void(asio::error_code, bool)>;

// What the stage and its file writers share; touched only on the job's strand.
struct YazmaDurumu {
  explicit YazmaDurumu(const asio::any_io_executor& yurutucu) : uyandirma(yurutucu, 1) {}

  uint64_t tutulan = 0;  // bytes handed to a writer and not yet written
  size_t acik = 0;       // files whose writer has not ended
  bool hata = false;     // a writer failed: the stage stops taking chunks
  // Wakes the stage when a writer has freed bytes or ended; one pending wake is enough, as
  // the stage looks at the figures again after it.
  Uyandirma uyandirma;

  void uyandir() { uyandirma.try_send(asio::error_code{}, true); }
};

// Appends chunks to their file, on the blocking pool.
Gorev<Sonuc<void>> parcalari_ekle(std::shared_ptr<IsGirdisi> is, Yazici& yazici, const Dosya& d,
                                  DosyaOzeti& ozet, std::vector<ParcaBaytlari> grup) {
  auto yaz = [is, &yazici, &d, &ozet, &grup]() -> Sonuc<void> {
    uint64_t onceki = ozet.bayt;
    for (const ParcaBaytlari& p : grup) {
      if (auto s = yazici.ekle(*is, d, *p, onceki, ozet.kesin); !s) return s;
      onceki += p->size();
    }
    return {};
  };
  co_return co_await is->calisma.engelle(std::move(yaz));
}

// One file's writer: appends the file's chunks in the order they come, then flushes and checks
// the file. Writers of different files run side by side, so one file's slow write or long
// flush holds up only that file. The chunks that wait when the writer is free are taken
// together, in one call of the blocking pool: a large file whose chunks come faster than one
// at a time could be written is not held to one thread's hand-over per chunk. Every chunk
// handed over is written, also when the stage stops, as the resume scan keeps whole leading
// chunks; a null chunk says that no more come, and the writer of a file left unfinished ends
// with success: the failure that stopped the stage is reported instead. `sirali` is the
// file's digest its chunk tasks fed, none for a file of one chunk.
Gorev<Sonuc<void>> dosya_yazicisi(std::shared_ptr<IsGirdisi> is, const Dosya& d, DosyaOzeti& ozet,
                                  SiraliOzet* sirali, size_t parca_sayisi,
                                  std::shared_ptr<ParcaKanali> kanal,
                                  std::shared_ptr<YazmaDurumu> durum) {
  // The most taken at once, so the progress still moves in steps of a large file.
  constexpr uint64_t kGrupBayt = 8 << 20;
  Yazici yazici;
  bool durdu = false;
  for (size_t k = 0; k < parca_sayisi && !durdu;) {
    std::vector<ParcaBaytlari> grup;
    uint64_t bayt = 0;
    auto al = [&](ParcaBaytlari p) {
      ++k;
      durdu = !p;
      if (!p) return;
      bayt += p->size();
      grup.push_back(std::move(p));
    };
    // The first chunk is waited for; those already waiting behind it come along.
    al(co_await kanal->async_receive(asio::use_awaitable));
    while (!durdu && k < parca_sayisi && bayt < kGrupBayt &&
           kanal->try_receive([&](asio::error_code, ParcaBaytlari p) { al(std::move(p)); })) {
    }
    if (!grup.empty()) {
      auto s = co_await parcalari_ekle(is, yazici, d, ozet, std::move(grup));
      durum->tutulan -= bayt;
      durum->uyandir();
      if (!s) co_return s;
      ozet.bayt += bayt;
    }
    if (durdu) {
      // The chunks handed over stay in the file for the resume scan.
      auto kapat = [is, &yazici, &ozet] { (void)yazici.kapat(*is, ozet.kesin); };
      co_await is->calisma.diske(std::move(kapat));
      co_return Sonuc<void>{};
    }
  }
  auto bitir = [is, &d, &ozet, sirali, &yazici]() -> Sonuc<void> {
    if (auto s = yazici.kapat(*is, ozet.kesin); !s) return s;
    uint64_t uzunluk = 0;
    Tutamac fd = yazici.birak(uzunluk);
    auto s = diske_indir_ve_kapat(std::move(fd), uzunluk, ozet.kesin);
    if (!s) return s;
    std::optional<std::string> bilinen;
    if (ozet.kesin && ozet.bayt == d.boyut) {
      // A file of one chunk holds exactly that chunk's bytes, whose SHA-256 its task checked.
      bilinen = sirali ? sirali->bitir(d.boyut) : d.parcalar.front().h;
    }
    return sonlandir(*is, d, std::move(bilinen));
  };
  co_return co_await is->calisma.diske(std::move(bitir));
}

}  // namespace

Gorev<Sonuc<void>> indirme_asamasi(std::shared_ptr<IsGirdisi> is, std::vector<size_t> liste) {
  Ilerleme& ilerleme = *is->ilerleme;
  auto baglam = std::make_shared<GetirmeBaglami>();
  baglam->is = is;
  auto dizin_kur = [is, &liste] {
    return parca_dizini_kur(is->kok->fd(), is->eski ? &*is->eski : nullptr, is->yeni, liste);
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
    std::vector<Tarama> k;
    k.reserve(dosyalar.size());
    for (const Dosya* d : dosyalar) {
      k.push_back(devam_taramasi(*is, *d));
    }
    return k;
  };
  std::vector<Tarama> taranan = co_await is->calisma.engelle(std::move(tara));
  std::vector<size_t> korunan(dosyalar.size());
  std::vector<DosyaOzeti> ozetler(dosyalar.size());
  for (size_t i = 0; i < dosyalar.size(); ++i) {
    korunan[i] = taranan[i].dogru;
    ozetler[i] = std::move(taranan[i].ozet);
  }
  taranan.clear();

  // Room before work: what is still to be written must fit beside the old files.
  uint64_t korunan_bayt = 0;
  for (const DosyaOzeti& o : ozetler) korunan_bayt += o.bayt;
  if (auto yer = yer_denetle(yazilacak - korunan_bayt, bos_yer(is->hazirlik.fd())); !yer) {
    co_return yer;
  }

  std::vector<ParcaOgesi> ogeler;
  std::vector<size_t> kalan(dosyalar.size());
  uint64_t indirilecek = 0;
  for (size_t i = 0; i < dosyalar.size(); ++i) {
    const auto& parcalar = dosyalar[i]->parcalar;
    kalan[i] = parcalar.size() - korunan[i];
    uint64_t konum = 0;
    for (size_t j = 0; j < parcalar.size(); konum += parcalar[j++].n) {
      if (j < korunan[i]) continue;
      ogeler.push_back({i, &parcalar[j], konum});
      if (!baglam->dizin.count(parcalar[j].h)) indirilecek += parcalar[j].z;
    }
  }
  // The stage shows as "indirme" only with its download total: the progress reporter runs on
  // the job's strand, so no payload falls between the two.
  ilerleme.asama_ayarla("indirme");
  ilerleme.indirilecek = indirilecek;

  for (size_t i = 0; i < dosyalar.size(); ++i) {
    if (kalan[i] != 0) continue;
    std::optional<std::string> bilinen;
    if (dosyalar[i]->boyut > 0 && ozetler[i].kesin && ozetler[i].bayt == dosyalar[i]->boyut) {
      bilinen = ozetler[i].akis.bitir();
    }
    auto bitir = [is, d = dosyalar[i], bilinen = std::move(bilinen)]() mutable -> Sonuc<void> {
      // An earlier job may have ended between the file's last write and its flush.
      if (d->boyut > 0) {
        if (auto s = hazirligi_diske_indir(*is, *d); !s) return s;
      }
      return sonlandir(*is, *d, std::move(bilinen));
    };
    auto s = co_await is->calisma.engelle(std::move(bitir));
    if (!s) co_return s;
  }

  // A file of more than one chunk gets its whole-file digest fed by its chunk tasks, from the
  // prefix the resume scan kept on.
  baglam->ozetler.resize(dosyalar.size());
  for (size_t i = 0; i < dosyalar.size(); ++i) {
    if (kalan[i] != 0 && dosyalar[i]->parcalar.size() > 1) {
      baglam->ozetler[i] = std::make_shared<SiraliOzet>(std::move(ozetler[i].akis), ozetler[i].bayt,
                                                        is->calisma.engelleyen());
    }
  }

  auto yurutucu = co_await asio::this_coro::executor;

  // The files still to be made are made ahead of their writers, on the disk pool; the task
  // is awaited before the stage returns, as it works in the staging folder.
  auto onden = std::make_shared<OndenOlusturma>();
  auto onden_bitti = std::make_shared<BitisKanali>(yurutucu, 1);
  {
    std::vector<std::pair<size_t, const Dosya*>> yapilacak;
    for (size_t i = 0; i < dosyalar.size(); ++i) {
      if (korunan[i] == 0 && kalan[i] != 0 && dosyalar[i]->boyut > 0) {
        yapilacak.emplace_back(i, dosyalar[i]);
      }
    }
    asio::co_spawn(
        yurutucu,
        [is, onden, onden_bitti, yapilacak = std::move(yapilacak)]() -> Gorev<void> {
          auto yap = [is, onden, &yapilacak] {
            hazirlik_dosyalarini_olustur(is->hazirlik.fd(), yapilacak, *onden);
          };
          co_await is->calisma.diske(std::move(yap));
          onden_bitti->try_send(asio::error_code{}, Sonuc<void>{});
        },
        asio::detached);
  }

  // The pipeline: at most six chunk tasks running or holding an unused result; results are
  // used strictly in item order. A used chunk goes to its file's writer and the next result
  // is taken at once: only the bytes the writers still hold (`kTutulanBayt`) and the files
  // still open (`kAcikDosya`) make the stage wait for them.
  std::deque<Ucustaki> bekleyen;
  size_t siradaki = 0;
  auto doldur = [&] {
    while (bekleyen.size() < kAyniAndaParca && siradaki < ogeler.size()) {
      Ucustaki u{std::make_shared<Kanal>(yurutucu, 1),
                 std::make_shared<asio::cancellation_signal>()};
      // The task holds its cancellation signal too: Asio keeps the task's cancellation state
      // inside it, and a dropped task still completes after the stage has let go of it.
      asio::co_spawn(
          yurutucu,
          [oge = ogeler[siradaki], baglam, kanal = u.kanal, iptal = u.iptal]() -> Gorev<void> {
            auto sonuc = co_await parca_getir(oge, baglam);
            kanal->try_send(asio::error_code{}, std::move(sonuc));
          },
          asio::bind_cancellation_slot(u.iptal->slot(), asio::detached));
      bekleyen.push_back(std::move(u));
      ++siradaki;
    }
  };

  // Enough bytes to ride out a write that blocks for a while, little beside the memory goal;
  // open files enough to keep the disk pool's flushes in flight while later files are written
  // (on a journalling file system, many flushes at once share its commits).
  constexpr uint64_t kTutulanBayt = 32 << 20;
  constexpr size_t kAcikDosya = 64;
  auto durum = std::make_shared<YazmaDurumu>(yurutucu);
  auto bekle = [&]() -> Gorev<void> {
    co_await durum->uyandirma.async_receive(asio::use_awaitable);
  };
  // Each started file's chunk queue and the channel its writer's result comes through.
  std::vector<std::shared_ptr<ParcaKanali>> kuyruklar(dosyalar.size());
  std::vector<std::shared_ptr<BitisKanali>> bitisler(dosyalar.size());
  std::vector<size_t> verilen(dosyalar.size());  // chunks handed to each file's writer
  // The stage's own failure (a chunk that could not be had) and the file it was for.
  std::optional<Hata> kendi_hatasi;
  size_t hatali_dosya = SIZE_MAX;

  for (size_t tuketilen = 0; tuketilen < ogeler.size() && !durum->hata; ++tuketilen) {
    while (durum->tutulan >= kTutulanBayt && !durum->hata) co_await bekle();
    if (durum->hata) break;
    doldur();
    Ucustaki u = std::move(bekleyen.front());
    bekleyen.pop_front();
    Sonuc<ParcaVerisi> veri = co_await u.kanal->async_receive(asio::use_awaitable);
    const ParcaOgesi& oge = ogeler[tuketilen];
    if (!veri) {
      kendi_hatasi = std::move(veri).hatayi_al();
      hatali_dosya = oge.dosya;
      break;
    }
    doldur();
    if (!kuyruklar[oge.dosya]) {
      while (durum->acik >= kAcikDosya && !durum->hata) co_await bekle();
      if (durum->hata) break;
      auto kuyruk = std::make_shared<ParcaKanali>(yurutucu, kalan[oge.dosya]);
      auto bitis = std::make_shared<BitisKanali>(yurutucu, 1);
      ++durum->acik;
      onden->baslanan.store(oge.dosya + 1, std::memory_order_relaxed);
      asio::co_spawn(
          yurutucu,
          [is, d = dosyalar[oge.dosya], ozet = &ozetler[oge.dosya],
           sirali = baglam->ozetler[oge.dosya].get(), parca_sayisi = kalan[oge.dosya], kuyruk,
           bitis, durum]() -> Gorev<void> {
            auto s = co_await dosya_yazicisi(is, *d, *ozet, sirali, parca_sayisi, kuyruk, durum);
            if (!s) durum->hata = true;
            --durum->acik;
            durum->uyandir();
            bitis->try_send(asio::error_code{}, std::move(s));
          },
          asio::detached);
      kuyruklar[oge.dosya] = std::move(kuyruk);
      bitisler[oge.dosya] = std::move(bitis);
    }
    auto parca = std::make_shared<const ParcaVerisi>(std::move(veri).deger());
    durum->tutulan += parca->size();
    kuyruklar[oge.dosya]->try_send(asio::error_code{}, std::move(parca));
    ++verilen[oge.dosya];
  }

  if (kendi_hatasi || durum->hata) {
    for (auto& u : bekleyen) u.iptal->emit(asio::cancellation_type::all);
    bekleyen.clear();
    for (size_t i = 0; i < kuyruklar.size(); ++i) {
      if (verilen[i] >= kalan[i]) continue;
      if (kuyruklar[i]) kuyruklar[i]->try_send(asio::error_code{}, nullptr);
      // The dropped tasks still running go on without their turns; the file is not finished.
      if (baglam->ozetler[i]) baglam->ozetler[i]->vazgec();
    }
  }
  onden->dur.store(true, std::memory_order_relaxed);
  (void)co_await onden_bitti->async_receive(asio::use_awaitable);
  // Every writer is awaited before the stage returns: they work on its files. Their results
  // are taken in file order, so the failure reported is that of the earliest file, as when
  // the files were written one by one; a writer's failure comes before the stage's own one of
  // the same file, whose earlier chunks it was writing.
  Sonuc<void> sonuc;
  for (size_t i = 0; i < bitisler.size(); ++i) {
    if (!bitisler[i]) continue;
    auto s = co_await bitisler[i]->async_receive(asio::use_awaitable);
    if (sonuc && !s && i <= hatali_dosya) sonuc = std::move(s);
  }
  if (sonuc && kendi_hatasi) sonuc = std::move(*kendi_hatasi);
  // A cancelled job ends as cancelled, whatever else went wrong meanwhile.
  if (is->iptal_edildi()) co_return Hata{kIptalIsareti};
  co_return sonuc;
}

}  // namespace oskan
