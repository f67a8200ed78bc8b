#pragma once
// The application state every command and job shares: the HTTPS client, the job registry and
// the file lock. The two are never held together; the registry's mutex is never held across
// I/O, the file lock exactly across one re-read, change and write of a state file.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "sunucu/http_istemci.hpp"
#include "temel/calisma.hpp"
#include "temel/dosya_kilidi.hpp"
#include "temel/hiz_siniri.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

class Durum {
 public:
  // The download budget follows the stored speed limit.
  explicit Durum(std::shared_ptr<sunucu::HttpIstemci> istemci);

  sunucu::HttpIstemci& istemci() { return *istemci_; }
  std::shared_ptr<sunucu::HttpIstemci> istemci_paylas() { return istemci_; }

  // Job registry: one entry per game while its job is being started or runs.
  IptalBayragi is_ekle(const std::string& oyun);  // null when the game already has one
  void is_sil(const std::string& oyun);
  bool is_var(const std::string& oyun);
  void iptal_et(const std::string& oyun);
  std::set<std::string> isler();

  // Games whose automatic update failed or was stopped in this process: none is queued again
  // automatically until a job of the game succeeds, so a failing server makes no storm.
  void otomatik_durdur(const std::string& oyun, bool durdur);
  bool otomatik_durdu(const std::string& oyun);

  // Held for every read-modify-write of ayarlar.json and kurulumlar.json: this process's
  // mutex, then an exclusive flock on durum.kilit in the application-data folder, so writers
  // in other processes (the driver beside the launcher) wait too. Waits for both; fails with
  // the error's own text when the lock file cannot be opened.
  struct DosyaKilitleri {
    std::unique_lock<std::mutex> surec_ici;
    DosyaKilidi surecler_arasi;
  };
  Sonuc<DosyaKilitleri> dosya_kilidi_al();

  // The download speed limit shared by every job of the process.
  HizSiniri& hiz() { return hiz_; }

 private:
  std::shared_ptr<sunucu::HttpIstemci> istemci_;
  std::mutex kayit_kilidi_;
  std::map<std::string, IptalBayragi> isler_;
  std::set<std::string> otomatik_duranlar_;
  std::mutex dosya_kilidi_;
  HizSiniri hiz_;
};

}  // namespace oskan
