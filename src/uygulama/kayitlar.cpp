#include "uygulama/kayitlar.hpp"

#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"

namespace oskan {

namespace {
std::filesystem::path kayit_dosyasi() {
  return uygulama_veri_klasoru() / "kurulumlar.json";
}
}  // namespace

Kayitlar kayitlari_oku() {
  auto icerik = duzenli_dosya_oku(kayit_dosyasi());
  if (!icerik) return {};
  auto belge = json_oku(*icerik);
  if (!belge || !belge->deger.is_object()) return {};
  Kayitlar kayitlar;
  for (const auto& [oyun, deger] : belge->deger.items()) {
    // Built by appending: GCC 12 at -O3 warns falsely about "/" + a temporary string.
    std::string yer = "/";
    yer += json_yer_parcasi(oyun);
    // A game given twice is a damaged file: which of the two records is the true one cannot
    // be told.
    if (belge->yinelendi(yer) || !deger.is_object() || belge->yinelendi(yer + "/klasor") ||
        belge->yinelendi(yer + "/surum")) {
      return {};
    }
    auto klasor = deger.find("klasor");
    if (klasor == deger.end() || !klasor->is_string()) return {};
    Kayit k{klasor->get<std::string>(), std::nullopt};
    if (auto surum = deger.find("surum"); surum != deger.end()) {
      if (surum->is_string()) {
        k.surum = surum->get<std::string>();
      } else if (!surum->is_null()) {
        return {};
      }
    }
    kayitlar[oyun] = std::move(k);
  }
  return kayitlar;
}

Sonuc<void> kayitlari_yaz(const Kayitlar& kayitlar) {
  Json j = Json::object();
  for (const auto& [oyun, k] : kayitlar) {
    Json kayit = Json::object();
    kayit["klasor"] = k.klasor;
    kayit["surum"] = k.surum ? Json(*k.surum) : Json(nullptr);
    j[oyun] = std::move(kayit);
  }
  return json_atomik_yaz(kayit_dosyasi(), j);
}

Sonuc<void> kayitlari_guncelle(Durum& durum, const std::function<void(Kayitlar&)>& degistir) {
  auto kilit = durum.dosya_kilidi_al();
  if (!kilit) return std::move(kilit).hatayi_al();
  Kayitlar kayitlar = kayitlari_oku();
  degistir(kayitlar);
  auto s = kayitlari_yaz(kayitlar);
  gecici_artiklari_sil(kayit_dosyasi());
  return s;
}

}  // namespace oskan
