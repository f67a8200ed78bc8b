#pragma once
// Whether a program runs from a game's folder: its executable or its working directory lies
// inside it. Games are started by the launcher without being watched, and may be started
// outside it, so the system's process list is asked.
#include <filesystem>

namespace oskan {

// Linux: /proc. Elsewhere no process list is read yet and the answer is false.
bool klasorde_surec_var(const std::filesystem::path& klasor);

}  // namespace oskan
