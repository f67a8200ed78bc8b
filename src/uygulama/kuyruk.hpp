#pragma once
// The download queue, shared by every process of the player (the launcher, drivers beside
// it): kuyruk.json in the application-data folder lists the jobs that download or wait to, in
// order, and the download slot, an flock on indirme.kilit there, is held by the one job that
// runs. A job takes the slot only while it is the first entry whose owner lives; an entry's
// owner lives while it holds the game's job lock (is_kilidi.hpp), so the entries of a process
// that was killed are passed over until a launcher takes them up again.
//
// The file is the queue's one truth, so that every process acts on the same order without
// telling the others anything: moving an entry to the front makes the running job pause
// (it is no longer first), removing an entry cancels its job wherever it runs.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "temel/dosya_kilidi.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

struct KuyrukGirdisi {
  std::string oyun;
  bool onar = false;
  // An automatic update: its failure is reported quietly.
  bool otomatik = false;
  // The folder kurulum_ekle adopts for the game.
  std::optional<std::string> benimsenen = std::nullopt;
  bool operator==(const KuyrukGirdisi&) const = default;
};

using Kuyruk = std::vector<KuyrukGirdisi>;

inline constexpr const char* kSiradaDegil = "Bu oyun sırada beklemiyor.";

// The queue as the file holds it; none when there is no file or it is damaged (a game given
// twice, an entry without "oyun", ...). Read afresh, no lock.
std::optional<Kuyruk> kuyrugu_oku();

// Under the file lock: re-reads the queue (none reads as empty), lets `degistir` change it,
// and writes it when `degistir` returns true. Fails with the error's own text.
Sonuc<void> kuyrugu_guncelle(Durum& durum, const std::function<bool(Kuyruk&)>& degistir);

// Appends the entry unless its game is in the queue already (then it keeps its place).
Sonuc<void> kuyruga_gir(Durum& durum, const KuyrukGirdisi& girdi);
// Removes the game's entry; whether there was one.
Sonuc<bool> kuyruktan_cik(Durum& durum, const std::string& oyun);
// Moves the game's entry to the front; fails with kSiradaDegil when it has none.
Sonuc<void> one_al(Durum& durum, const std::string& oyun);

// Where a game stands in the queue now.
struct KuyruktakiYer {
  bool okundu = false;  // the file could be read; the rest means nothing otherwise
  bool var = false;     // the game has an entry
  size_t onde = 0;      // entries before it whose owners live
};
KuyruktakiYer kuyruktaki_yer(const std::string& oyun);

// Takes the download slot without waiting: none while another job holds it, or the file error
// text "İndirme sırası alınamadı: ..." when the lock file cannot be made.
Sonuc<std::optional<DosyaKilidi>> indirme_yerini_al();

}  // namespace oskan
