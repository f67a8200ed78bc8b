/*
 * Keeps the shared state behind two separate locks. kayit_kilidi_ guards the job map and the set
 * of automatically stopped games for short lookups only. The file lock pairs this process's mutex
 * with an flock on durum.kilit and hands both to the caller.
 */
#include "uygulama/durum.hpp"

#include "temel/hata_metni.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/hiz_ayari.hpp"

namespace oskan {

// The budget is seeded from the limit stored at construction; hiz_siniri_yaz changes it later.
Durum::Durum(std::shared_ptr<sunucu::HttpIstemci> istemci)
    : istemci_(std::move(istemci)), hiz_(hiz_siniri_bayt_sn) {}

Sonuc<Durum::DosyaKilitleri> Durum::dosya_kilidi_al() {
  // The mutex comes first, so this process's threads queue on it rather than on the flock. Because
  // the struct declares it first, it is destroyed last: the flock goes before the mutex.
  std::unique_lock surec_ici(dosya_kilidi_);
  int hata_no = 0;
  auto kilit = DosyaKilidi::al(uygulama_veri_klasoru() / "durum.kilit", true, hata_no);
  // hata_no holds the system error number the failed open left, turned into its text.
  if (!kilit) return Hata{os_hatasi(hata_no)};
  return DosyaKilitleri{std::move(surec_ici), std::move(*kilit)};
}

IptalBayragi Durum::is_ekle(const std::string& oyun) {
  std::lock_guard k(kayit_kilidi_);
  auto bayrak = std::make_shared<std::atomic<bool>>(false);
  // A game already registered keeps its existing flag; the null result tells the caller a job is
  // being started or runs.
  if (!isler_.emplace(oyun, bayrak).second) return nullptr;
  return bayrak;
}

void Durum::is_sil(const std::string& oyun) {
  std::lock_guard k(kayit_kilidi_);
  isler_.erase(oyun);
}

bool Durum::is_var(const std::string& oyun) {
  std::lock_guard k(kayit_kilidi_);
  return isler_.count(oyun) != 0;
}

void Durum::iptal_et(const std::string& oyun) {
  std::lock_guard k(kayit_kilidi_);
  // Only sets the flag; the job stops when it next reads it. A game with no entry is ignored.
  if (auto it = isler_.find(oyun); it != isler_.end()) it->second->store(true);
}

std::set<std::string> Durum::isler() {
  std::lock_guard k(kayit_kilidi_);
  std::set<std::string> kimlikler;
  // Copies the ids so the caller can use them without holding the registry's mutex.
  for (const auto& [oyun, bayrak] : isler_) kimlikler.insert(oyun);
  return kimlikler;
}

void Durum::otomatik_durdur(const std::string& oyun, bool durdur) {
  std::lock_guard k(kayit_kilidi_);
  if (durdur) {
    otomatik_duranlar_.insert(oyun);
  } else {
    otomatik_duranlar_.erase(oyun);
  }
}

bool Durum::otomatik_durdu(const std::string& oyun) {
  std::lock_guard k(kayit_kilidi_);
  return otomatik_duranlar_.count(oyun) != 0;
}

}  // namespace oskan
