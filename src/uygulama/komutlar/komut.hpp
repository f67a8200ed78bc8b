#pragma once
// The page's commands, each in a file of its own beside this one.
#include <filesystem>
#include <optional>
#include <string>

#include "temel/calisma.hpp"
#include "temel/json.hpp"
#include "temel/sonuc.hpp"
#include "uygulama/baglam.hpp"

namespace oskan {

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

// kur's work, also for kurulum_ekle: starts the install, update or repair job of `oyun`. With
// `benimsenen`, the game must have no record yet and the folder must hold a copy of it and be
// free for it (klasor_kurali.hpp); it is recorded as the game's folder only then.
Gorev<Sonuc<Json>> isi_baslat(Baglam& b, std::string oyun, bool onar,
                              std::optional<std::filesystem::path> benimsenen);

inline constexpr const char* kZatenKurulu = "Bu oyun zaten kurulu. Önce kaldır ya da taşı.";

// Commands on the main thread.
Sonuc<Json> iptal(Baglam& b, const Json& arg);
Sonuc<Json> kurulum_koku_ayarla(Baglam& b, const Json& arg);
Sonuc<Json> kaldir(Baglam& b, const Json& arg);
Sonuc<Json> klasoru_ac(Baglam& b, const Json& arg);
Sonuc<Json> gunluk_klasorunu_ac(Baglam& b, const Json& arg);
Sonuc<Json> baglanti_ac(Baglam& b, const Json& arg);
Sonuc<Json> hiz_siniri_ayarla(Baglam& b, const Json& arg);

}  // namespace oskan
