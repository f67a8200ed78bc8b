#pragma once
// Whether a program runs from a game's folder: its executable or its working directory lies
// inside it. Games are started by the launcher without being watched, and may be started
// outside it, so the system's process list is asked.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace oskan {

// When the earliest such program started, in milliseconds since the epoch; none when no
// program runs from the folder. Linux: /proc. Elsewhere no process list is read yet and the
// answer is none.
std::optional<int64_t> klasorde_surec_baslangici(const std::filesystem::path& klasor);

inline bool klasorde_surec_var(const std::filesystem::path& klasor) {
  return klasorde_surec_baslangici(klasor).has_value();
}

}  // namespace oskan
