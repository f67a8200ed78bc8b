#pragma once
// The page's commands, each in a file of its own beside this one.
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

// Commands on the main thread.
Sonuc<Json> iptal(Baglam& b, const Json& arg);
Sonuc<Json> kurulum_koku_ayarla(Baglam& b, const Json& arg);
Sonuc<Json> kaldir(Baglam& b, const Json& arg);
Sonuc<Json> klasoru_ac(Baglam& b, const Json& arg);
Sonuc<Json> baglanti_ac(Baglam& b, const Json& arg);
Sonuc<Json> hiz_siniri_ayarla(Baglam& b, const Json& arg);

}  // namespace oskan
