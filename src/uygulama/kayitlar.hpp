#pragma once
// Installation records: kurulumlar.json in the application-data folder, one record per game
// with its install folder, the version of its last completed job and, while the game's folder
// is being moved, the move's journal.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

// A folder as the file system knows it: device and inode number.
struct KlasorKimligi {
  uint64_t aygit = 0;
  uint64_t dugum = 0;
  bool operator==(const KlasorKimligi&) const = default;
};

// The journal of a move (tasi), the record's optional member "tasiniyor": written before the
// move makes anything, removed once it has ended. Whoever finds one finishes or undoes the
// move (uygulama/tasima.hpp). Older launchers ignore the member.
struct Tasiniyor {
  std::string eski;    // the game's folder before the move (as the record named it)
  std::string yeni;    // its folder after the move
  std::string gecici;  // the work folder the copy is made in, beside `yeni`
  KlasorKimligi eski_kimlik;
  // Written once the work folder is made: a folder at `gecici` or `yeni` with this identity
  // is the launcher's own.
  std::optional<KlasorKimligi> gecici_kimlik;
  bool operator==(const Tasiniyor&) const = default;
};

struct Kayit {
  std::string klasor;
  std::optional<std::string> surum;
  std::optional<Tasiniyor> tasiniyor = std::nullopt;
};

using Kayitlar = std::map<std::string, Kayit>;

// Read afresh, no lock; a missing or damaged file (even one bad record, or a game given
// twice) reads as no records.
Kayitlar kayitlari_oku();

// Replaces the file whole; callers hold the file lock from their re-read until this returns.
Sonuc<void> kayitlari_yaz(const Kayitlar& kayitlar);

// Under the file lock (Durum::dosya_kilidi_al, across processes): re-reads the records, lets
// `degistir` change them, writes them. Fails with the error's own text when the lock cannot be
// taken or the file cannot be written.
Sonuc<void> kayitlari_guncelle(Durum& durum, const std::function<void(Kayitlar&)>& degistir);

// The same, but the file is written only when `degistir` returns true: a refusal leaves it
// untouched.
Sonuc<void> kayitlari_kosullu_guncelle(Durum& durum,
                                       const std::function<bool(Kayitlar&)>& degistir);

}  // namespace oskan
