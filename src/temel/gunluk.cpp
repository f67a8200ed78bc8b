/*
 * Keeps one process-wide spdlog logger behind a mutex. ac builds it over a rotating file and
 * optionally stderr, then swaps it in; kapat takes it out and flushes it. yaz copies the current
 * pointer under the lock and logs outside it, so a line being written keeps its logger alive while
 * another thread replaces or closes it. adres_metni strips the query, fragment and user part from
 * addresses before they are logged.
 */
#include "temel/gunluk.hpp"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <memory>
#include <mutex>
#include <vector>

namespace oskan::gunluk {

namespace {

std::mutex kilit;
std::shared_ptr<spdlog::logger> gunlukcu;

std::shared_ptr<spdlog::logger> simdiki() {
  std::lock_guard k(kilit);
  return gunlukcu;
}

spdlog::level::level_enum duzey_cevir(Duzey d) {
  switch (d) {
    case Duzey::uyari:
      return spdlog::level::warn;
    case Duzey::hata:
      return spdlog::level::err;
    default:
      return spdlog::level::info;
  }
}

}  // namespace

Sonuc<void> ac(const Secenekler& s) {
  // The old logger goes first, so if opening fails there is no logger and yaz writes nothing.
  kapat();
  try {
    std::filesystem::create_directories(s.klasor);
    std::vector<spdlog::sink_ptr> hedefler;
    // Rotation on opening too would throw away the last run's lines at every start.
    hedefler.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        (s.klasor / (s.ad + ".log")).string(), s.dosya_boyutu, s.eski_dosya, false));
    if (s.stderr_de) {
      hedefler.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    }
    auto yeni = std::make_shared<spdlog::logger>(s.ad, hedefler.begin(), hedefler.end());
    // 2025-03-10 12:00:00.123 +03:00 info [kurulum] fernquarry: aşama indirme
    yeni->set_pattern("%Y-%m-%d %H:%M:%S.%e %z %l %v");
    yeni->set_level(spdlog::level::info);
    // Every line reaches the file at once: the log is read after a crash.
    yeni->flush_on(spdlog::level::info);
    std::lock_guard k(kilit);
    gunlukcu = std::move(yeni);
    return {};
  } catch (const std::exception& e) {
    return Hata{e.what()};
  }
}

void kapat() {
  std::shared_ptr<spdlog::logger> eski;
  {
    std::lock_guard k(kilit);
    eski = std::move(gunlukcu);
    gunlukcu.reset();
  }
  if (eski) eski->flush();
}

void yaz(Duzey duzey, std::string_view bolum, std::string_view metin) {
  auto g = simdiki();
  if (!g) return;
  std::string satir;
  satir.reserve(bolum.size() + metin.size() + 3);
  satir += '[';
  satir += bolum;
  satir += "] ";
  // Line breaks become spaces so each call stays a single line in the file.
  for (char c : metin) satir += (c == '\n' || c == '\r') ? ' ' : c;
  try {
    // The lock is not held here, so logging never blocks ac or kapat.
    g->log(duzey_cevir(duzey), spdlog::string_view_t(satir.data(), satir.size()));
  } catch (const std::exception&) {
    // A log that cannot be written never stops the launcher.
  }
}

std::string adres_metni(std::string_view adres) {
  auto son = adres.find_first_of("?#");
  if (son != std::string_view::npos) adres = adres.substr(0, son);
  auto sema = adres.find("://");
  // Without a scheme only the query and fragment are removed.
  if (sema == std::string_view::npos) return std::string(adres);
  const size_t ev = sema + 3;
  const size_t yol = std::min(adres.find('/', ev), adres.size());
  // Only the part before the first '/' is searched, so an '@' in the path stays, and the last '@'
  // ends the user part.
  const auto at = adres.substr(ev, yol - ev).rfind('@');
  if (at == std::string_view::npos) return std::string(adres);
  return std::string(adres.substr(0, ev)) + std::string(adres.substr(ev + at + 1));
}

}  // namespace oskan::gunluk
