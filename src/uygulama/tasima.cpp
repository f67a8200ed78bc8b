#include "uygulama/tasima.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "kurulum/klasor_kopyasi.hpp"
#include "temel/hata_metni.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/klasor_kurali.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// The work folder's name beside `yeni`: one no player would pick, fresh at every move.
fs::path gecici_yol(const fs::path& yeni) {
  static constexpr char kHarfler[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rastgele;
  std::uniform_int_distribution<size_t> secim(0, sizeof kHarfler - 2);
  // Built by appending: GCC 12 at -O3 warns falsely about "." + a temporary string.
  std::string ad = ".";
  ad += yeni.filename().string();
  ad += ".tasiniyor-";
  for (int i = 0; i < 10; ++i) ad += kHarfler[secim(rastgele)];
  return yeni.parent_path() / ad;
}

// Removes a tree without following links; errors are ignored.
void sil(const fs::path& yol) {
  std::error_code h;
  fs::remove_all(yol, h);
}

// Whether the entry at `yol` is the folder of that identity (a link there is not).
bool bizim(const std::string& yol, const std::optional<KlasorKimligi>& kimlik) {
  return kimlik && klasor_kimligi(yol, false) == kimlik;
}

// Changes the game's record when it still holds the journal `t`; false when it does not.
Sonuc<bool> gunluklu_kaydi_degistir(Durum& durum, const std::string& oyun, const Tasiniyor& t,
                                    const std::function<void(Kayit&)>& degistir) {
  bool degisti = false;
  auto s = kayitlari_kosullu_guncelle(durum, [&](Kayitlar& k) {
    auto it = k.find(oyun);
    if (it == k.end() || it->second.tasiniyor != t) return false;
    degistir(it->second);
    degisti = true;
    return true;
  });
  if (!s) return std::move(s).hatayi_al();
  return degisti;
}

Sonuc<bool> gunlugu_sil(Durum& durum, const std::string& oyun, const Tasiniyor& t) {
  return gunluklu_kaydi_degistir(durum, oyun, t, [](Kayit& k) { k.tasiniyor.reset(); });
}

}  // namespace

Sonuc<void> klasoru_tasi(Durum& durum, const std::string& oyun, const fs::path& eski,
                         const fs::path& yeni, const Manifest& manifest) {
  auto eski_kimlik = klasor_kimligi(eski, false);
  if (!eski_kimlik) {
    // A link in the folder's place would leave the folder it leads to behind, whole.
    return Hata{"Oyunun klasörü bulunamadı ya da bir bağlantı: " + eski.string()};
  }
  Tasiniyor t{eski.string(), yeni.string(), gecici_yol(yeni).string(), *eski_kimlik, std::nullopt};

  // 1. The journal, before anything is made.
  bool yazildi = false;
  auto s = kayitlari_kosullu_guncelle(durum, [&](Kayitlar& k) {
    auto it = k.find(oyun);
    if (it == k.end() || it->second.klasor != t.eski) return false;
    it->second.tasiniyor = t;
    yazildi = true;
    return true;
  });
  if (!s) return s;
  if (!yazildi) return Hata{"Oyun kurulu değil."};

  // 2. The work folder, made here and nowhere else; then its identity in the journal.
  if (::mkdir(t.gecici.c_str(), 0700) != 0) {
    int hata = errno;
    (void)gunlugu_sil(durum, oyun, t);
    return Hata{dosya_hatasi("Klasör oluşturulamadı", hata)};
  }
  Tasiniyor kimlikli = t;
  kimlikli.gecici_kimlik = klasor_kimligi(t.gecici, false);
  auto k = gunluklu_kaydi_degistir(durum, oyun, t, [&](Kayit& r) { r.tasiniyor = kimlikli; });
  if (!k || !*k || !kimlikli.gecici_kimlik) {
    ::rmdir(t.gecici.c_str());
    (void)gunlugu_sil(durum, oyun, t);
    if (!k) return std::move(k).hatayi_al();
    return Hata{"Oyun kurulu değil."};
  }
  t = kimlikli;
  auto geri_al = [&] {
    sil(t.gecici);
    (void)gunlugu_sil(durum, oyun, t);
  };

  // 3. The copy, checked against the local manifest.
  s = kopyasini_kur(eski, t.gecici, manifest);
  if (!s) {
    geri_al();
    return s;
  }
  // 4. The swap.
  s = kopyayi_adlandir(t.gecici, yeni);
  if (!s) {
    geri_al();
    return s;
  }
  // 5. The record names the new folder; the journal stays until the old one is gone.
  auto adlandi = gunluklu_kaydi_degistir(durum, oyun, t, [&](Kayit& r) { r.klasor = t.yeni; });
  if (!adlandi || !*adlandi) {
    // The write may have reached the file all the same: the file says.
    Kayitlar simdi = kayitlari_oku();
    auto it = simdi.find(oyun);
    if (it == simdi.end() || it->second.klasor != t.yeni) {
      // The copy goes back under its work name before it is removed: a kill meanwhile must
      // not leave a part of it where a later recovery would take it for the finished copy.
      // Should that fail, the journal stays and the move is finished later.
      if (kopyayi_adlandir(yeni, t.gecici)) geri_al();
      if (!adlandi) return std::move(adlandi).hatayi_al();
      return Hata{"Oyun kurulu değil."};
    }
  }
  // 6. The old folder goes; 7. the journal with it.
  sil(eski);
  (void)gunlugu_sil(durum, oyun, t);
  return {};
}

void yarim_tasimayi_bitir(Durum& durum, const std::string& oyun) {
  Kayitlar kayitlar = kayitlari_oku();
  auto it = kayitlar.find(oyun);
  if (it == kayitlar.end() || !it->second.tasiniyor) return;
  const Tasiniyor t = *it->second.tasiniyor;
  bool yenide = it->second.klasor == t.yeni;
  if (!yenide && it->second.klasor == t.eski && bizim(t.yeni, t.gecici_kimlik)) {
    // Stopped between the swap and the record: the copy was checked before it got its name.
    auto s = gunluklu_kaydi_degistir(durum, oyun, t, [&](Kayit& r) { r.klasor = t.yeni; });
    if (!s || !*s) return;
    yenide = true;
  }
  if (yenide && bizim(t.eski, t.eski_kimlik)) sil(t.eski);
  if (bizim(t.gecici, t.gecici_kimlik)) {
    sil(t.gecici);
  } else if (!t.gecici_kimlik) {
    // Stopped between its mkdir and the journal's next write: it is empty, and rmdir removes
    // nothing else.
    ::rmdir(t.gecici.c_str());
  }
  (void)gunlugu_sil(durum, oyun, t);
}

void yarim_tasimalari_bitir(Durum& durum) {
  for (const auto& [oyun, kayit] : kayitlari_oku()) {
    if (!kayit.tasiniyor) continue;
    auto kilit = is_yokken_kilitle(durum, oyun);
    if (kilit) yarim_tasimayi_bitir(durum, oyun);
  }
}

}  // namespace oskan
