// kurulum_ekle: takes a copy of a game already on disk (after the system was reinstalled, or
// from another computer) as the game's install folder and starts a repair job on it, which
// checks every file and downloads only what is wrong or missing. Files the manifest does not
// list (the player's saves and settings) are left alone.
#include "kurulum/guvenli_yol.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/klasor_kurali.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/sunucu_surumu.hpp"

namespace oskan {

namespace fs = std::filesystem;

Gorev<Sonuc<Json>> kurulum_ekle(Baglam& b, Json arg) {
  const std::string oyun = arg.at("oyun").get<std::string>();
  std::string yol = arg.at("yol").get<std::string>();
  if (!secilen_klasor_mu(yol)) co_return Hata{kGecersizKlasor};
  while (yol.size() > 1 && yol.back() == '/') yol.pop_back();
  if (!guvenli_bilesen(oyun)) co_return Hata{kGecersizKimlik};
  if (b.durum.is_var(oyun) || is_kilidi_tutuluyor(oyun)) co_return Hata{kIsSuruyor};

  std::optional<std::string> red;
  auto kayit = kayitlari_guncelle(b.durum, [&](Kayitlar& k) {
    if (k.count(oyun)) {
      red = "Bu oyun zaten kurulu. Önce kaldır ya da taşı.";
    } else if (baska_oyunun(yol, oyun, k)) {
      red = "Bu klasörü başka bir oyun kullanıyor: " + yol;
    } else {
      k[oyun] = Kayit{yol, std::nullopt};
    }
  });
  if (!kayit) co_return std::move(kayit).hatayi_al();
  if (red) co_return Hata{*red};
  // From here the game is recorded at the folder; should the job not start, "Devam et"
  // checks the same files later.
  Json onarim = Json::object();
  onarim["oyun"] = oyun;
  onarim["onar"] = true;
  co_return co_await kur(b, std::move(onarim));
}

}  // namespace oskan
