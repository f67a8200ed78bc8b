#include "kurulum/denetim.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <map>
#include <optional>
#include <thread>

#include "kurulum/ozet.hpp"
#include "temel/hata_metni.hpp"

namespace oskan {

namespace {

constexpr const char* kOkunamadi = "Dosya okunamadı";

// Opens the install folder (making it when missing) and its staging folder. ".launcher" must
// be a real folder; whatever stands where the staging folder goes is the launcher's own and is
// replaced by a new folder.
Sonuc<void> klasorleri_ac(IsGirdisi& is) {
  constexpr const char* kBaglam = "Kurulum klasörü oluşturulamadı";
  int hata = 0;
  is.kok = OyunKlasoru::ac(is.klasor, true, hata);
  if (!is.kok) return Hata{dosya_hatasi(kBaglam, hata)};
  UstKlasor launcher = ust_klasor(is.kok->fd(), ".launcher/yeni", Yurume::olustur);
  if (!launcher) return Hata{yol_hatasi(kBaglam, launcher)};
  UstKlasor hazirlik = ust_klasor(launcher.klasor.fd(), "yeni/-", Yurume::temizle);
  if (!hazirlik) return Hata{dosya_hatasi(kBaglam, hazirlik.hata_no)};
  is.hazirlik = std::move(hazirlik.klasor);
  is.ad_kurali = ad_kurali_yokla(launcher.klasor.fd());
  return {};
}

// Whether the file is in place: a regular file of its listed size, reached without links. A
// link on the way is an error of its own.
Sonuc<bool> yerinde_mi(UstKlasorBellegi& bellek, const Dosya& d) {
  const UstKlasor& u = bellek.bul(d.yol);
  if (!u) {
    if (u.hata_no == ELOOP) return Hata{yol_hatasi("", u)};
    return false;
  }
  struct stat bilgi {};
  return ::fstatat(u.klasor.fd(), u.ad.c_str(), &bilgi, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(bilgi.st_mode) && static_cast<uint64_t>(bilgi.st_size) == d.boyut;
}

Sonuc<Tutamac> dosyayi_ac(UstKlasorBellegi& bellek, const Dosya& d) {
  const UstKlasor& u = bellek.bul(d.yol);
  if (!u) return Hata{yol_hatasi(kOkunamadi, u)};
  Tutamac fd;
  if (int h = dosya_ac(u.klasor.fd(), u.ad, O_RDONLY, fd)) {
    if (h == ELOOP) return Hata{kBaglantiVar + d.yol};
    return Hata{dosya_hatasi(kOkunamadi, h)};
  }
  return fd;
}

// What the hashing workers share: the files in the order they are taken (places in the verify
// list), each file's digest or failure, and the bytes not read yet.
struct Ozetleme {
  std::vector<size_t> sira;
  std::atomic<size_t> siradaki{0};
  std::atomic<bool> durdu{false};
  std::atomic<uint64_t> okunmamis{0};
  std::vector<std::optional<Sonuc<std::string>>> sonuclar;
};

// One of a worker's two files being hashed.
struct Serit {
  size_t k = 0;        // the file's place in the verify list
  uint64_t kalan = 0;  // its bytes not read yet
  Tutamac fd;
  Sha256Akisi akis;
  std::string_view okunan;  // read and not hashed yet, in the lane's buffer
};

// One worker: hashes the files it takes two at a time side by side, each read through its
// lane's 1 MiB buffer, testing the cancel flag before every read and counting each read in
// `denetlenen`. Stops at the first failure of any worker. A lane takes no new file while the
// other lane's file alone holds half the bytes left to read: that file is the longest task of
// the job, and side by side with another it would move at the pair's pace.
void ozetle(const IsGirdisi& is, const std::vector<size_t>& denetlenecek, Ozetleme& o) {
  UstKlasorBellegi bellek(is.kok->fd(), Yurume::oku);
  std::array<std::optional<Serit>, 2> seritler;
  std::array<std::string, 2> tamponlar;
  auto bitir = [&](std::optional<Serit>& s, Sonuc<std::string> sonuc) {
    if (!sonuc) o.durdu = true;
    o.okunmamis -= s->kalan;
    o.sonuclar[s->k] = std::move(sonuc);
    s.reset();
  };
  for (;;) {
    for (size_t i = 0; i < 2; ++i) {
      const auto& diger = seritler[1 - i];
      if (diger && 2 * diger->kalan >= o.okunmamis) continue;
      auto& s = seritler[i];
      while (!s && !o.durdu) {
        const size_t j = o.siradaki++;
        if (j >= o.sira.size()) break;
        const Dosya& d = is.yeni.dosyalar[denetlenecek[o.sira[j]]];
        s.emplace();
        s->k = o.sira[j];
        s->kalan = d.boyut;
        auto fd = dosyayi_ac(bellek, d);
        if (!fd) {
          bitir(s, std::move(fd).hatayi_al());
          break;
        }
        s->fd = std::move(*fd);
      }
    }
    if (o.durdu || (!seritler[0] && !seritler[1])) break;
    // Only a lane whose bytes are all hashed reads on: a small file beside a large one takes
    // its bytes from the large one's buffer and leaves the rest for the next files.
    bool okundu = false;
    for (size_t i = 0; i < 2; ++i) {
      auto& s = seritler[i];
      if (!s || !s->okunan.empty()) continue;
      okundu = true;
      if (is.iptal->load(std::memory_order_relaxed)) {
        bitir(s, Hata{kIptalIsareti});
        continue;
      }
      std::string& tampon = tamponlar[i];
      if (tampon.empty()) tampon.resize(1 << 20);
      ssize_t n;
      while ((n = ::read(s->fd.fd(), tampon.data(), tampon.size())) < 0 && errno == EINTR) {
      }
      if (n < 0) {
        bitir(s, Hata{dosya_hatasi(kOkunamadi, errno)});
      } else if (n == 0) {
        bitir(s, s->akis.bitir());
      } else {
        const auto okunan = static_cast<uint64_t>(n);
        s->okunan = std::string_view(tampon.data(), okunan);
        // A file that grew since its size was taken counts no more than its size.
        const uint64_t dusen = std::min(okunan, s->kalan);
        s->kalan -= dusen;
        o.okunmamis -= dusen;
        is.ilerleme->denetlenen.fetch_add(okunan, std::memory_order_relaxed);
      }
    }
    if (okundu) continue;  // a file ended or failed: the lanes are filled again first
    auto& [a, b] = seritler;
    if (a && b) {
      const size_t n = std::min(a->okunan.size(), b->okunan.size());
      birlikte_ekle(a->akis, a->okunan.substr(0, n), b->akis, b->okunan.substr(0, n));
      a->okunan.remove_prefix(n);
      b->okunan.remove_prefix(n);
    } else {
      for (auto& s : seritler) {
        if (!s) continue;
        s->akis.ekle(s->okunan);
        s->okunan = {};
      }
    }
  }
}

}  // namespace

Gorev<Sonuc<std::vector<size_t>>> denetim_asamasi(std::shared_ptr<IsGirdisi> is) {
  using namespace asio::experimental::awaitable_operators;
  if (auto s = klasorleri_ac(*is); !s) co_return std::move(s).hatayi_al();
  Ilerleme& ilerleme = *is->ilerleme;
  ilerleme.asama_ayarla("denetim");

  std::map<std::string_view, std::string_view> eski_ozetler;
  if (is->eski) {
    for (const Dosya& d : is->eski->dosyalar) eski_ozetler[d.yol] = d.sha256;
  }

  std::vector<size_t> indirilecek, denetlenecek;
  const auto& dosyalar = is->yeni.dosyalar;
  UstKlasorBellegi bellek(is->kok->fd(), Yurume::oku);
  for (size_t i = 0; i < dosyalar.size(); ++i) {
    const Dosya& d = dosyalar[i];
    auto yerinde = yerinde_mi(bellek, d);
    if (!yerinde) co_return std::move(yerinde).hatayi_al();
    if (!*yerinde) {
      indirilecek.push_back(i);
      continue;
    }
    if (!is->onar && !eski_ozetler.empty()) {
      auto it = eski_ozetler.find(d.yol);
      if (it != eski_ozetler.end() && it->second == d.sha256) continue;  // unchanged: kept unread
    }
    denetlenecek.push_back(i);
  }
  uint64_t toplam = 0;
  for (size_t i : denetlenecek) toplam += dosyalar[i].boyut;
  ilerleme.denetlenecek = toplam;

  // The files are hashed by one worker per core, each taking the next file for whichever of
  // its two lanes is free; a failure stops both, and the first one in list order among the
  // files hashed is reported.
  auto ortak = std::make_shared<Ozetleme>();
  ortak->sonuclar.resize(denetlenecek.size());
  ortak->okunmamis = toplam;
  // Large files first, largest first, so that none is left to one worker at the end; the
  // rest in list order, which keeps the files of a folder together.
  constexpr uint64_t kBuyuk = 8 << 20;
  std::vector<size_t>& sira = ortak->sira;
  sira.resize(denetlenecek.size());
  for (size_t k = 0; k < sira.size(); ++k) sira[k] = k;
  std::stable_sort(sira.begin(), sira.end(), [&](size_t x, size_t y) {
    uint64_t a = dosyalar[denetlenecek[x]].boyut, b = dosyalar[denetlenecek[y]].boyut;
    return (a >= kBuyuk ? a : 0) > (b >= kBuyuk ? b : 0);
  });
  auto isci = [is, ortak, &denetlenecek] { ozetle(*is, denetlenecek, *ortak); };
  const unsigned isci_sayisi = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
  if (isci_sayisi > 1 && denetlenecek.size() > 1) {
    auto birinci = is->calisma.engelle(isci);
    auto ikinci = is->calisma.engelle(isci);
    auto ikisi = std::move(birinci) && std::move(ikinci);
    co_await std::move(ikisi);
  } else {
    co_await is->calisma.engelle(std::move(isci));
  }
  for (size_t k = 0; k < denetlenecek.size(); ++k) {
    auto& ozet = ortak->sonuclar[k];
    if (!ozet) continue;  // not hashed: the workers stopped at a failure
    if (!*ozet) co_return std::move(*ozet).hatayi_al();
    if (**ozet != dosyalar[denetlenecek[k]].sha256) indirilecek.push_back(denetlenecek[k]);
  }
  std::sort(indirilecek.begin(), indirilecek.end());
  co_return indirilecek;
}

}  // namespace oskan
