/*
 * Keeps the download speed limit in a small JSON file in the application-data folder, turns the
 * player's text into a limit, and paces downloads against one shared time budget. A download asks
 * the budget first and reserves the time its bytes take at the current rate. The next request then
 * waits until that reserved time has passed. Waiting requests look at the file again at most once
 * a second, so a limit saved elsewhere takes effect while they run. Saving a limit writes the file
 * under the file lock, then passes the new rate straight to the process's budget.
 */
#include "lib/hiz_siniri.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lib/dosya.hpp"
#include "lib/durum.hpp"
#include "lib/hata_metni.hpp"
#include "lib/json.hpp"
#include "lib/klasorler.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDosyaAdi = "hiz_siniri.json";
constexpr double kEnCok = 1e6;  // MB/sn; beyond any line
// An idle budget lends this much time to the next download, so the moments a waiting task
// oversleeps are not lost from the rate.
constexpr auto kBosluk = std::chrono::milliseconds(250);
// Long waits are split into naps of at most this length, so a cancellation or a changed limit is
// noticed within 100 ms.
constexpr auto kEnUzunUyku = std::chrono::milliseconds(100);

fs::path dosya() {
  return uygulama_veri_klasoru() / kDosyaAdi;
}

// Converts MB/sn to bytes per second, for example 2.5 to 2621440.
std::optional<double> bayt_sn(std::optional<double> mb_sn) {
  if (!mb_sn) return std::nullopt;
  return *mb_sn * kMegabayt;
}

}  // namespace

void HizSiniri::ayarla(std::optional<double> bayt_sn) {
  std::lock_guard k(kilit_);
  ayarla_kilitli(bayt_sn, Saat::now());
}

// The caller holds kilit_. Stamping okundu_ delays the next file read by a second. An unchanged
// rate keeps sonraki_, so reservations already made still count.
void HizSiniri::ayarla_kilitli(std::optional<double> bayt_sn, Saat::time_point simdi) {
  okundu_ = simdi;
  if (bayt_sn == hiz_) return;
  hiz_ = bayt_sn;
  // What was reserved at the old rate is forgiven: the new one holds from now on.
  sonraki_ = simdi;
}

Gorev<void> HizSiniri::bekle(uint64_t bayt, const std::atomic<bool>& iptal) {
  for (;;) {
    if (iptal.load(std::memory_order_relaxed)) co_return;
    auto simdi = Saat::now();
    bool oku;
    {
      std::lock_guard k(kilit_);
      oku = simdi - okundu_ >= std::chrono::seconds(1);
      // Claiming the read time while holding the lock keeps other waiters from reading the file in
      // the same second.
      if (oku) okundu_ = simdi;  // one reader at a time
    }
    std::optional<double> okunan;
    // The file is read without holding the lock, so other waiters are not held up by disk I/O.
    if (oku) okunan = bayt_sn(hiz_siniri_oku());
    Saat::duration kalan{};
    {
      std::lock_guard k(kilit_);
      if (oku) ayarla_kilitli(okunan, simdi);
      if (!hiz_) co_return;
      if (sonraki_ <= simdi) {
        // The budget lends at most kBosluk of idle time. Example: sonraki_ is long past, the rate
        // is 1048576 B/s and the download is 524288 bytes. Then baslangic is simdi minus 250 ms,
        // the reservation is 0.5 s, and sonraki_ becomes simdi plus 250 ms.
        auto baslangic = std::max(sonraki_, simdi - kBosluk);
        auto sure = std::chrono::duration<double>(static_cast<double>(bayt) / *hiz_);
        sonraki_ = baslangic + std::chrono::duration_cast<Saat::duration>(sure);
        co_return;
      }
      kalan = sonraki_ - simdi;
    }
    // Rounding up makes a remainder under a millisecond still sleep one, rather than looping with
    // no wait.
    co_await uyu(
        std::chrono::ceil<std::chrono::milliseconds>(std::min<Saat::duration>(kalan, kEnUzunUyku)));
  }
}

std::optional<double> hiz_siniri_oku() {
  auto icerik = dosya_oku(dosya(), 4096);
  if (!icerik) return std::nullopt;
  auto belge = json_oku(*icerik);
  // A file that repeats mb_sn counts as damaged, so it gives no limit.
  if (!belge || !belge->deger.is_object() || belge->yinelendi("/mb_sn")) return std::nullopt;
  auto it = belge->deger.find("mb_sn");
  if (it == belge->deger.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  if (!std::isfinite(v) || v <= 0 || v > kEnCok) return std::nullopt;
  return v;
}

Sonuc<std::optional<double>> hiz_siniri_coz(const std::string& metin) {
  auto bas = metin.find_first_not_of(" \t");
  // An all-blank entry means no limit. It is not an error.
  if (bas == std::string::npos) return std::optional<double>{};
  std::string s = metin.substr(bas, metin.find_last_not_of(" \t") - bas + 1);
  std::replace(s.begin(), s.end(), ',', '.');
  // Checking the characters first rejects signs, exponents, inf, nan and hex, which from_chars
  // would otherwise accept.
  bool yalniz_sayi = s.find_first_not_of("0123456789.") == std::string::npos &&
                     std::count(s.begin(), s.end(), '.') <= 1 && s != ".";
  // from_chars reads the point whatever the process's locale says.
  double v = 0;
  auto [son, hata] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (!yalniz_sayi || hata != std::errc() || son != s.data() + s.size() || !(v > 0) || v > kEnCok) {
    return Hata{"Hız sınırı için 0'dan büyük bir sayı yaz (MB/sn) ya da alanı boş bırak."};
  }
  return std::optional<double>{v};
}

Sonuc<void> hiz_siniri_yaz(Durum& durum, std::optional<double> mb_sn) {
  {
    auto kilit = durum.dosya_kilidi_al();
    if (!kilit) return std::move(kilit).hatayi_al();
    const fs::path hedef = dosya();
    Sonuc<void> s;
    if (mb_sn) {
      Json ayar = Json::object();
      ayar["mb_sn"] = *mb_sn;
      s = json_atomik_yaz(hedef, ayar);
    } else {
      std::error_code h;
      // Removing a file that does not exist sets no error, so clearing a limit that was never set
      // succeeds.
      fs::remove(hedef, h);
      if (h) s = Hata{os_hatasi(h)};
    }
    gecici_artiklari_sil(hedef);
    if (!s) return s;
  }
  // Sets the rate after the lock is released, so downloads already in this process follow it at
  // once.
  durum.hiz().ayarla(bayt_sn(mb_sn));
  return {};
}

}  // namespace oskan
