#pragma once
// What every command receives, and the commands themselves.
#include <chrono>

#include "kabuk/kabuk.hpp"
#include "lib/calisma.hpp"
#include "lib/durum.hpp"
#include "lib/json.hpp"
#include "lib/sonuc.hpp"

namespace oskan {

// The tunables of the install jobs the commands start; the defaults are the product's.
struct IsAyarlari {
  // Base of the waits between attempts of a chunk download (doubled per attempt, up to 16x).
  std::chrono::milliseconds yeniden_deneme_tabani{800};
};

struct Baglam {
  Durum& durum;
  Kabuk& kabuk;
  Calisma& calisma;
  IsAyarlari is_ayarlari{};
};

// Commands on a background worker.
Gorev<Sonuc<Json>> baslangic(Baglam& b, Json arg);
Gorev<Sonuc<Json>> katalog_al(Baglam& b, Json arg);
Gorev<Sonuc<Json>> json_al(Baglam& b, Json arg);
Gorev<Sonuc<Json>> kurulumlar_al(Baglam& b, Json arg);
Gorev<Sonuc<Json>> kur(Baglam& b, Json arg);
Gorev<Sonuc<Json>> oyna(Baglam& b, Json arg);
Gorev<Sonuc<Json>> yer_al(Baglam& b, Json arg);
Gorev<Sonuc<Json>> hiz_siniri_al(Baglam& b, Json arg);
Gorev<Sonuc<Json>> tasi(Baglam& b, Json arg);
Gorev<Sonuc<Json>> kurulum_ekle(Baglam& b, Json arg);

// The folder name of a first install: the game's name when it is 1 to 59 bytes of letters,
// digits, spaces and "-", else the game id.
std::string varsayilan_klasor_adi(const Json& oyun_girdisi, const std::string& oyun);

// Commands on the main thread.
Sonuc<Json> iptal(Baglam& b, const Json& arg);
Sonuc<Json> kurulum_koku_ayarla(Baglam& b, const Json& arg);
Sonuc<Json> kaldir(Baglam& b, const Json& arg);
Sonuc<Json> klasoru_ac(Baglam& b, const Json& arg);
Sonuc<Json> baglanti_ac(Baglam& b, const Json& arg);
Sonuc<Json> hiz_siniri_ayarla(Baglam& b, const Json& arg);

}  // namespace oskan
