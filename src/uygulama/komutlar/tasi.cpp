// tasi: moves an installed game's folder, with everything in it, into another folder chosen by
// the player. The record follows the folder; at every moment it names a complete copy.
#include <algorithm>

#include "kurulum/klasor_kopyasi.hpp"
#include "kurulum/manifest.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/klasor_kurali.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/oyun_sureci.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// The checks that need no waiting; the destination folder on success.
Sonuc<fs::path> hedefi_bul(const std::string& oyun, const std::string& yol, const Kayitlar& k,
                           fs::path& eski) {
  if (!secilen_klasor_mu(yol)) return Hata{kGecersizKlasor};
  auto it = k.find(oyun);
  if (it == k.end()) return Hata{"Oyun kurulu değil."};
  eski = fs::path(it->second.klasor).lexically_normal();
  if (eski.filename().empty()) eski = eski.parent_path();
  std::error_code h;
  const fs::path hedef = fs::weakly_canonical(yol, h) / eski.filename();
  const fs::path eski_gercek = fs::weakly_canonical(eski, h);
  if (hedef == eski_gercek) return Hata{"Oyun zaten bu klasörde."};
  auto [e, y] = std::mismatch(eski_gercek.begin(), eski_gercek.end(), hedef.begin(), hedef.end());
  if (e == eski_gercek.end()) return Hata{"Oyun kendi klasörünün içine taşınamaz."};
  bool kullanimda = fs::exists(fs::symlink_status(hedef, h)) || baska_oyunun(hedef, oyun, k);
  if (kullanimda) return Hata{"Seçilen klasörde aynı adlı bir klasör var: " + hedef.string()};
  return hedef;
}

}  // namespace

Gorev<Sonuc<Json>> tasi(Baglam& b, Json arg) {
  const std::string oyun = arg.at("oyun").get<std::string>();
  const std::string yol = arg.at("yol").get<std::string>();
  // Held to the end: no job of this or another process starts on the folder meanwhile.
  auto kilit = is_yokken_kilitle(b.durum, oyun);
  if (!kilit) co_return std::move(kilit).hatayi_al();

  fs::path eski;
  auto hedef = hedefi_bul(oyun, yol, kayitlari_oku(), eski);
  if (!hedef) co_return std::move(hedef).hatayi_al();
  auto m = yerel_manifest_oku(eski);
  if (!m || m->oyun != oyun) co_return Hata{"Kurulum tamamlanmamış. Onar ile düzelt."};
  if (klasorde_surec_var(eski)) co_return Hata{"Oyun açıkken taşınamaz. Önce oyunu kapat."};

  auto isi = [&]() -> Sonuc<void> {
    // The old folder stays whole until the record names the new one.
    if (auto s = klasoru_kopyala(eski, *hedef, *m); !s) return s;
    auto s = kayitlari_guncelle(b.durum, [&](Kayitlar& k) {
      if (auto it = k.find(oyun); it != k.end()) it->second.klasor = hedef->string();
    });
    std::error_code h;
    if (!s) {
      fs::remove_all(*hedef, h);
      return s;
    }
    fs::remove_all(eski, h);
    return {};
  };
  auto s = co_await b.calisma.engelle(std::move(isi));
  if (!s) co_return std::move(s).hatayi_al();
  Json cevap = Json::object();
  cevap["klasor"] = hedef->string();
  co_return cevap;
}

}  // namespace oskan
