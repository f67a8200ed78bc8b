// tasi: moves an installed game's folder, with everything in it, into another folder chosen by
// the player. The record follows the folder; at every moment it names a complete copy, and a
// move stopped at any moment is finished or undone later (uygulama/tasima.hpp).
#include <sys/stat.h>

#include "kurulum/klasor_kopyasi.hpp"
#include "kurulum/manifest.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/klasor_kurali.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/oyun_sureci.hpp"
#include "uygulama/tasima.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// The checks that need no waiting; the destination folder on success. `eski` gets the folder
// the record names.
Sonuc<fs::path> hedefi_bul(const std::string& oyun, const std::string& yol, const Kayitlar& k,
                           std::string& eski) {
  if (!secilen_klasor_mu(yol)) return Hata{kGecersizKlasor};
  auto it = k.find(oyun);
  if (it == k.end()) return Hata{"Oyun kurulu değil."};
  eski = it->second.klasor;
  fs::path eski_yol = fs::path(eski).lexically_normal();
  if (eski_yol.filename().empty()) eski_yol = eski_yol.parent_path();
  const fs::path ad = eski_yol.filename();
  if (ad.empty() || ad == "." || ad == "..") return Hata{"Bu klasör taşınamaz: " + eski};
  std::error_code h;
  const fs::path secilen = fs::canonical(yol, h);
  if (h) return Hata{kGecersizKlasor};
  const fs::path hedef = secilen / ad;
  if (ayni_klasor(hedef, eski)) return Hata{"Oyun zaten bu klasörde."};
  if (ayni_klasor(secilen, eski) || klasorun_icinde(secilen, eski)) {
    return Hata{"Oyun kendi klasörünün içine taşınamaz."};
  }
  if (auto engel = klasor_engeli(hedef, oyun, k)) return Hata{*engel};
  struct stat st {};
  if (::lstat(hedef.c_str(), &st) == 0) {
    return Hata{"Seçilen klasörde aynı adlı bir klasör var: " + hedef.string()};
  }
  return hedef;
}

}  // namespace

Gorev<Sonuc<Json>> tasi(Baglam& b, Json arg) {
  const std::string oyun = arg.at("oyun").get<std::string>();
  const std::string yol = arg.at("yol").get<std::string>();
  // Held to the end: no job of this or another process starts on the folder meanwhile.
  auto kilit = is_yokken_kilitle(b.durum, oyun);
  if (!kilit) co_return std::move(kilit).hatayi_al();
  // An earlier move that was stopped is finished or undone first.
  auto bitir = [&] { yarim_tasimayi_bitir(b.durum, oyun); };
  co_await b.calisma.engelle(std::move(bitir));

  std::string eski;
  auto hedef = hedefi_bul(oyun, yol, kayitlari_oku(), eski);
  if (!hedef) co_return std::move(hedef).hatayi_al();
  auto m = yerel_manifest_oku(eski);
  if (!m || m->oyun != oyun) co_return Hata{"Kurulum tamamlanmamış. Onar ile düzelt."};
  if (klasorde_surec_var(eski)) co_return Hata{"Oyun açıkken taşınamaz. Önce oyunu kapat."};

  auto isi = [&]() -> Sonuc<void> {
    // Nothing is copied while something in the folder could not come along.
    if (auto s = tasinabilir_mi(eski); !s) return s;
    return klasoru_tasi(b.durum, oyun, eski, *hedef, *m);
  };
  auto s = co_await b.calisma.engelle(std::move(isi));
  if (!s) co_return std::move(s).hatayi_al();
  Json cevap = Json::object();
  cevap["klasor"] = hedef->string();
  co_return cevap;
}

}  // namespace oskan
