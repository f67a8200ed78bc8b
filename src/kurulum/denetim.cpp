#include "kurulum/denetim.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <optional>
#include <thread>

#include "kurulum/ozet.hpp"
#include "temel/hata_metni.hpp"

namespace oskan {

namespace {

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

Sonuc<std::string> dosyayi_ozetle(const IsGirdisi& is, UstKlasorBellegi& bellek, const Dosya& d) {
  constexpr const char* kBaglam = "Dosya okunamadı";
  const UstKlasor& u = bellek.bul(d.yol);
  if (!u) return Hata{yol_hatasi(kBaglam, u)};
  Tutamac fd;
  if (int h = dosya_ac(u.klasor.fd(), u.ad, O_RDONLY, fd)) {
    if (h == ELOOP) return Hata{kBaglantiVar + d.yol};
    return Hata{dosya_hatasi(kBaglam, h)};
  }
  return dosya_ozeti(fd.fd(), &is.ilerleme->denetlenen, *is.iptal);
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

  // The files are hashed by one worker per core, each taking the next file; a failure stops
  // both, and the first one in list order among the files hashed is reported.
  struct Ortak {
    std::atomic<size_t> siradaki{0};
    std::atomic<bool> durdu{false};
    std::vector<std::optional<Sonuc<std::string>>> sonuclar;
  };
  auto ortak = std::make_shared<Ortak>();
  ortak->sonuclar.resize(denetlenecek.size());
  // Large files first, largest first, so that none is left to one worker at the end; the
  // rest in list order, which keeps the files of a folder together.
  constexpr uint64_t kBuyuk = 8 << 20;
  std::vector<size_t> sira(denetlenecek.size());
  for (size_t k = 0; k < sira.size(); ++k) sira[k] = k;
  std::stable_sort(sira.begin(), sira.end(), [&](size_t x, size_t y) {
    uint64_t a = dosyalar[denetlenecek[x]].boyut, b = dosyalar[denetlenecek[y]].boyut;
    return (a >= kBuyuk ? a : 0) > (b >= kBuyuk ? b : 0);
  });
  auto isci = [is, ortak, &denetlenecek, &sira] {
    UstKlasorBellegi bellek(is->kok->fd(), Yurume::oku);
    for (size_t j; !ortak->durdu && (j = ortak->siradaki++) < sira.size();) {
      const size_t k = sira[j];
      auto ozet = dosyayi_ozetle(*is, bellek, is->yeni.dosyalar[denetlenecek[k]]);
      if (!ozet) ortak->durdu = true;
      ortak->sonuclar[k] = std::move(ozet);
    }
  };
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
