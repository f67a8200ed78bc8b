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
Gorev<Sonuc<Json>> otomatik_guncelleme_al(Baglam& b, Json arg);

// An install, update or repair job as it is asked for. With `benimsenen`, the game must have
// no record yet and the folder must hold a copy of it and be free for it (klasor_kurali.hpp);
// it is recorded as the game's folder only then. An automatic update reports its failure
// quietly (the final event carries "otomatik": true) and is not queued automatically again
// in this process.
struct IsIstegi {
  std::string oyun;
  bool onar = false;
  std::optional<std::filesystem::path> benimsenen = std::nullopt;
  bool otomatik = false;
};

// kur's work, also for kurulum_ekle: puts the job in the download queue (uygulama/kuyruk.hpp).
// When its turn is now, the job is prepared here and a failure is the answer; otherwise the
// answer is null at once and the job waits, sending "sirada" events with its place, and
// reports everything after that through its events.
Gorev<Sonuc<Json>> isi_baslat(Baglam& b, IsIstegi istek);

// Queues a job that reports only through its events (automatic updates, jobs taken over);
// nothing happens when the game has a job already, in this process or another one.
void isi_siraya_koy(Baglam& b, IsIstegi istek);

// Takes over the queue's entries whose process has ended (a launcher closed or killed with
// jobs waiting): in their order, each waits for its turn here.
void kuyrugu_devral(Baglam& b);

inline constexpr const char* kZatenKurulu = "Bu oyun zaten kurulu. Önce kaldır ya da taşı.";

// Commands on the main thread.
Sonuc<Json> iptal(Baglam& b, const Json& arg);
Sonuc<Json> kurulum_koku_ayarla(Baglam& b, const Json& arg);
Sonuc<Json> kaldir(Baglam& b, const Json& arg);
Sonuc<Json> klasoru_ac(Baglam& b, const Json& arg);
Sonuc<Json> gunluk_klasorunu_ac(Baglam& b, const Json& arg);
Sonuc<Json> baglanti_ac(Baglam& b, const Json& arg);
Sonuc<Json> hiz_siniri_ayarla(Baglam& b, const Json& arg);
Sonuc<Json> simdi_indir(Baglam& b, const Json& arg);
Sonuc<Json> otomatik_guncelleme_ayarla(Baglam& b, const Json& arg);

}  // namespace oskan
