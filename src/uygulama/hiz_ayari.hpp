#pragma once
// The player's download speed limit, kept in hiz_siniri.json beside ayarlar.json so that file
// stays exactly as it is. The process's budget (Durum::hiz) follows it.
#include <optional>
#include <string>

#include "temel/json.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

// A megabyte of the limit is the page's: 1 048 576 bytes.
inline constexpr double kMegabayt = 1048576.0;

// The stored limit in MB/sn, or none: no file, a damaged one, or no positive number in it.
std::optional<double> hiz_siniri_oku();

// The same in bytes per second, as the budget takes it.
std::optional<double> hiz_siniri_bayt_sn();

// The limit as the page reads it: MB/sn, or null for none.
Json hiz_siniri_json(std::optional<double> mb_sn);

// The player's text: empty (after trimming) for none, else a positive number of MB/sn with a
// decimal comma or point. Anything else: "Hız sınırı için 0'dan büyük bir sayı yaz (MB/sn) ya
// da alanı boş bırak.".
Sonuc<std::optional<double>> hiz_siniri_coz(const std::string& metin);

// Stores the limit under the file lock (none removes it) and hands it to the process's budget.
Sonuc<void> hiz_siniri_yaz(Durum& durum, std::optional<double> mb_sn);

}  // namespace oskan
