// kurulum_ekle: takes a copy of a game already on disk (after the system was reinstalled, or
// from another computer) as the game's install folder and starts a repair job on it, which
// checks every file and downloads only what is wrong or missing. Files the manifest does not
// list (the player's saves and settings) are left alone. The folder must hold a copy of the
// game (its local manifest, or one of its files at its size) and be free for it: not "/", the
// home folder or the install root, not another game's folder, inside one or holding one. A
// refusal records nothing.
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

  // The checks that need no server, before it is asked; the job's start checks the folder
  // again against the records it writes.
  Kayitlar kayitlar = kayitlari_oku();
  if (kayitlar.count(oyun)) co_return Hata{kZatenKurulu};
  if (auto engel = klasor_engeli(yol, oyun, kayitlar)) co_return Hata{*engel};
  // Recorded once the folder is found to hold the game; should the job then not start,
  // "Devam et" checks the same files later.
  IsIstegi istek{.oyun = oyun, .onar = true, .benimsenen = fs::path(yol)};
  co_return co_await isi_baslat(b, std::move(istek));
}

}  // namespace oskan
