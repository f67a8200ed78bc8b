// oyna: starts a game. A desktop game's program runs as a process of its own that the
// launcher does not wait for (the watcher of oynananlar sees it in the process list); its
// play-time session opens (oynama_sayaci.hpp); a browser game opens in a window of the
// launcher's
// own (one per game), which the navigation guard keeps on the game's site.
#include <sys/stat.h>

#include "kurulum/manifest.hpp"
#include "temel/gunluk.hpp"
#include "temel/surec.hpp"
#include "uygulama/durum.hpp"
#include "uygulama/gezinme.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/katalog.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/oynama_sayaci.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// The command line of a game: a bundle ("NAME.app", case as written) goes through the
// platform's bundle runner, anything else runs itself without arguments.
std::vector<std::string> baslatma_komutu(const std::string& calistir, const fs::path& program) {
  constexpr std::string_view kPaket = ".app";
  bool paket = calistir.size() >= kPaket.size() &&
               calistir.compare(calistir.size() - kPaket.size(), kPaket.size(), kPaket) == 0;
  if (paket) return uygulama_paketi_komutu(program);
  return {program.string()};
}

Sonuc<Json> masaustu_oyunu(Baglam& b, const std::string& oyun) {
  if (b.durum.is_var(oyun) || is_kilidi_tutuluyor(oyun)) return Hata{"Oyun şu an güncelleniyor."};
  Kayitlar kayitlar = kayitlari_oku();
  auto it = kayitlar.find(oyun);
  if (it == kayitlar.end()) return Hata{"Oyun kurulu değil."};
  const fs::path klasor = it->second.klasor;
  auto m = yerel_manifest_oku(klasor);
  if (!m) return Hata{"Kurulum tamamlanmamış. Onar ile düzelt."};

  const fs::path program = klasor / m->calistir;
  struct stat st;
  if (::stat(program.c_str(), &st) != 0) return Hata{"Oyun dosyası bulunamadı. Onar ile düzelt."};

  SurecTanimi tanim;
  tanim.komut = baslatma_komutu(m->calistir, program);
  tanim.klasor = program.has_parent_path() ? program.parent_path() : klasor;
  auto s = surec_baslat(tanim);
  if (!s) return Hata{"Oyun başlatılamadı: " + s.hata()};
  // Play time is not worth a failed start: a session that cannot be written is only logged.
  if (auto o = oynama_oturumu_ac(b.durum, oyun, simdi_ms()); !o) {
    gunluk::uyari("oynama", oyun + ": oturum yazılamadı: " + o.hata());
  }
  return Json(nullptr);
}

Sonuc<Json> tarayici_oyunu(Baglam& b, const Json& girdi, const std::string& oyun) {
  const std::string* adres = metin_uye(girdi, "adres");
  if (!adres) return Hata{"Oyun adresi yok."};
  const std::string* ad = metin_uye(girdi, "ad");
  const std::string etiket = "oyun-" + oyun;

  // An open window only comes forward; the catalog's address may have changed meanwhile.
  if (auto one = b.kabuk.pencereyi_one_getir(etiket)) {
    if (!*one) return std::move(*one).hatayi_al();
    return Json(nullptr);
  }

  auto c = adres_coz(*adres);
  if (!c) return Hata{"Oyun adresi geçersiz."};
  if (c->sema != "https") return Hata{"Oyun adresi güvenli değil."};

  OyunPenceresi p{etiket, *adres, ad ? *ad : oyun, ev_sahibi(c->ev)};
  auto s = b.kabuk.oyun_penceresi_ac(p);
  if (!s) return Hata{"Oyun penceresi açılamadı: " + s.hata()};
  return Json(nullptr);
}

}  // namespace

Gorev<Sonuc<Json>> oyna(Baglam& b, Json arg) {
  const std::string oyun = arg.at("oyun").get<std::string>();
  auto k = co_await katalog_yukle(b);
  // With neither the server nor a verified copy of the catalog, an installed game still
  // plays: its record and local manifest say all a desktop game needs. Anything else gets the
  // catalog's message.
  if (!k) {
    if (kayitlari_oku().count(oyun)) co_return masaustu_oyunu(b, oyun);
    co_return std::move(k).hatayi_al();
  }
  auto girdi = oyun_bul(k->katalog, oyun);
  if (!girdi) co_return std::move(girdi).hatayi_al();
  const std::string* tur = metin_uye(**girdi, "tur");
  if (tur && *tur == "web") co_return tarayici_oyunu(b, **girdi, oyun);
  co_return masaustu_oyunu(b, oyun);
}

}  // namespace oskan
