// yer_al: the room a job for a game would need and the room its disk has, for the page to
// show before the player starts an install or update.
#include "kurulum/bos_yer.hpp"
#include "uygulama/ayarlar.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/sunucu_surumu.hpp"

namespace oskan {

Gorev<Sonuc<Json>> yer_al(Baglam& b, Json arg) {
  std::string oyun = arg.at("oyun").get<std::string>();
  auto sunucudan = co_await sunucu_surumu_al(b, oyun);
  if (!sunucudan) co_return std::move(sunucudan).hatayi_al();
  const Manifest& yeni = sunucudan->manifest;

  Kayitlar kayitlar = kayitlari_oku();
  auto hesapla = [&]() -> std::pair<uint64_t, std::optional<uint64_t>> {
    if (auto it = kayitlar.find(oyun); it != kayitlar.end()) {
      std::filesystem::path klasor = it->second.klasor;
      auto eski = yerel_manifest_oku(klasor);
      if (eski && eski->oyun != oyun) eski.reset();
      return {gereken_yer(klasor, yeni, eski ? &*eski : nullptr), bos_yer(klasor)};
    }
    // A first install: every file, in a new folder under the install root.
    uint64_t toplam = 0;
    for (const Dosya& d : yeni.dosyalar) toplam += d.boyut;
    return {toplam, bos_yer(kurulum_koku_oku())};
  };
  auto [gerekli, bos] = co_await b.calisma.engelle(std::move(hesapla));
  Json cevap = Json::object();
  cevap["gerekli"] = gerekli;
  cevap["bos"] = bos ? Json(*bos) : Json(nullptr);
  co_return cevap;
}

}  // namespace oskan
