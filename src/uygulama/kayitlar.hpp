#pragma once
// Installation records: kurulumlar.json in the application-data folder, one record per game
// with its install folder and the version of its last completed job.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

struct Kayit {
  std::string klasor;
  std::optional<std::string> surum;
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

}  // namespace oskan
