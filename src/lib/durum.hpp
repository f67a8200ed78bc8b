#pragma once
// The application state every command and job shares: the HTTPS client, the job registry and
// the file lock. The two locks are never held together and never across I/O.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "sunucu/http_istemci.hpp"

namespace oskan {

using IptalBayragi = std::shared_ptr<std::atomic<bool>>;

class Durum {
 public:
  explicit Durum(std::shared_ptr<sunucu::HttpIstemci> istemci) : istemci_(std::move(istemci)) {}

  sunucu::HttpIstemci& istemci() { return *istemci_; }
  std::shared_ptr<sunucu::HttpIstemci> istemci_paylas() { return istemci_; }

  // Job registry: one entry per game while its job is being started or runs.
  IptalBayragi is_ekle(const std::string& oyun);  // null when the game already has one
  void is_sil(const std::string& oyun);
  bool is_var(const std::string& oyun);
  void iptal_et(const std::string& oyun);
  std::set<std::string> isler();

  // Held for every read-modify-write of ayarlar.json and kurulumlar.json.
  std::mutex& dosya_kilidi() { return dosya_kilidi_; }

  // Base of the waits between attempts of a chunk download (doubled per attempt, up to 16x).
  // Tests shorten it.
  std::chrono::milliseconds yeniden_deneme_tabani{800};

 private:
  std::shared_ptr<sunucu::HttpIstemci> istemci_;
  std::mutex kayit_kilidi_;
  std::map<std::string, IptalBayragi> isler_;
  std::mutex dosya_kilidi_;
};

}  // namespace oskan
