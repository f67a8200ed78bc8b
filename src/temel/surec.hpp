#pragma once
// Starting other programs: games, the system's open tool and the desktop's default handler.
// Never through a shell. The child gets the launcher's environment and standard streams, a
// clear signal mask and default signal dispositions (the headless driver blocks SIGINT and
// SIGTERM in all of its threads; a game must not start with them blocked).
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temel/sonuc.hpp"

namespace oskan {

struct SurecTanimi {
  // argv; the first one is the program: a path, or a bare name looked up on the PATH.
  std::vector<std::string> komut;
  // Working directory; none keeps the launcher's.
  std::optional<std::filesystem::path> klasor;
};

// Starts the process; the failure is the error's own text ("... (os error N)").
Sonuc<pid_t> surec_olustur(const SurecTanimi& tanim);

// Waits for a process of ours to end and gives its wait status.
Sonuc<int> surec_bekle(pid_t pid);

// Starts the process and returns at once. Nobody waits for it: a background thread only
// collects its exit status when it ends, so no zombie stays behind in a long-running launcher.
Sonuc<void> surec_baslat(const SurecTanimi& tanim);

// How an application bundle (a folder "NAME.app") is started as a game: on macOS the system's
// open tool, "/usr/bin/open -n BUNDLE" (-n: a new instance even when one already runs). Other
// systems have no bundle runner; there the bundle goes to the desktop's default handler,
// "xdg-open BUNDLE" from the PATH, the same handler the system opener uses.
std::vector<std::string> uygulama_paketi_komutu(const std::filesystem::path& paket);

}  // namespace oskan
