#pragma once
// A job's progress state and its inputs, shared by the job, its stages, its chunk tasks and
// its progress reporter.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kurulum/ad_esitligi.hpp"
#include "kurulum/manifest.hpp"
#include "kurulum/oyun_klasoru.hpp"
#include "sunucu/http_istemci.hpp"
#include "temel/calisma.hpp"
#include "temel/hiz_siniri.hpp"
#include "temel/json.hpp"

namespace oskan {

// The failure message that stands for a cancelled job.
inline constexpr const char* kIptalIsareti = "__iptal__";

class Ilerleme {
 public:
  // `oyun` names the job's game in the support log.
  explicit Ilerleme(std::string oyun = {}) : oyun_(std::move(oyun)) {}

  // Sets the stage text; a change is written to the support log.
  void asama_ayarla(std::string asama);
  std::string asama() const {
    std::lock_guard k(kilit_);
    return asama_;
  }

  std::atomic<uint64_t> denetlenen{0}, denetlenecek{0};
  std::atomic<uint64_t> yazilan{0}, yazilacak{0};
  std::atomic<uint64_t> indirilen{0}, indirilecek{0};

  // The "ilerleme" payload of the event "is", keys in their fixed order.
  Json yuk(const std::string& oyun) const;

  // When the job was prepared, for the duration the log gives at its end.
  const std::chrono::steady_clock::time_point baslangic = std::chrono::steady_clock::now();

 private:
  const std::string oyun_;
  mutable std::mutex kilit_;
  std::string asama_;
};

struct IsGirdisi {
  std::string oyun;
  std::string ad{};  // the game's name in the catalog, for the notice at the end
  bool onar = false;
  std::filesystem::path klasor;
  Manifest yeni;
  std::optional<Manifest> eski;
  std::shared_ptr<Ilerleme> ilerleme = std::make_shared<Ilerleme>(oyun);
  IptalBayragi iptal;
  Calisma& calisma;
  std::shared_ptr<sunucu::HttpIstemci> istemci;
  std::string sunucu;  // server base address, taken once when the job starts
  std::chrono::milliseconds bekleme_tabani{800};
  HizSiniri* hiz = nullptr;  // the process's download budget, when there is one

  // Opened by the check stage: the install folder and its staging folder ".launcher/yeni".
  // Every file operation of the job goes through these two handles.
  std::optional<OyunKlasoru> kok{};
  Tutamac hazirlik{};
  // How the install folder's disk compares names, tried by the check stage.
  AdKurali ad_kurali{};

  bool iptal_edildi() const { return iptal->load(std::memory_order_relaxed); }
};

}  // namespace oskan
