#include "kurulum/denetim.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "kurulum/ozet.hpp"
#include "lib/hata_metni.hpp"

namespace oskan {

namespace fs = std::filesystem;

Gorev<Sonuc<std::vector<size_t>>> denetim_asamasi(std::shared_ptr<IsGirdisi> is) {
  std::error_code h;
  fs::create_directories(is->hazirlik(), h);
  if (h) co_return Hata{dosya_hatasi("Kurulum klasörü oluşturulamadı", h)};
  Ilerleme& ilerleme = *is->ilerleme;
  ilerleme.asama_ayarla("denetim");

  std::map<std::string_view, std::string_view> eski_ozetler;
  if (is->eski) {
    for (const Dosya& d : is->eski->dosyalar) eski_ozetler[d.yol] = d.sha256;
  }

  std::vector<size_t> indirilecek, denetlenecek;
  const auto& dosyalar = is->yeni.dosyalar;
  for (size_t i = 0; i < dosyalar.size(); ++i) {
    const Dosya& d = dosyalar[i];
    struct stat bilgi {};
    fs::path hedef = is->klasor / d.yol;
    bool yerinde = ::stat(hedef.c_str(), &bilgi) == 0 && S_ISREG(bilgi.st_mode) &&
                   static_cast<uint64_t>(bilgi.st_size) == d.boyut;
    if (!yerinde) {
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

  auto hashle = [is, denetlenecek]() -> Sonuc<std::vector<size_t>> {
    std::vector<size_t> bozuk;
    for (size_t i : denetlenecek) {
      const Dosya& d = is->yeni.dosyalar[i];
      auto ozet = dosya_ozeti(is->klasor / d.yol, &is->ilerleme->denetlenen, *is->iptal);
      if (!ozet) return std::move(ozet).hatayi_al();
      if (*ozet != d.sha256) bozuk.push_back(i);
    }
    return bozuk;
  };
  auto bozuklar = co_await is->calisma.engelle(std::move(hashle));
  if (!bozuklar) co_return std::move(bozuklar).hatayi_al();
  indirilecek.insert(indirilecek.end(), bozuklar->begin(), bozuklar->end());
  std::sort(indirilecek.begin(), indirilecek.end());
  co_return indirilecek;
}

}  // namespace oskan
