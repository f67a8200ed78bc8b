#pragma once
// Where a program of the launcher keeps its support log, and the lines that open it.
#include <filesystem>
#include <string>

namespace oskan {

// The log folder: "gunluk" in the application-data folder.
std::filesystem::path gunluk_klasoru();

// Opens the support log of the program `ad` ("oskan-client" for the window, "oskan" for the
// driver: one file set each, so two processes never rotate the same file) and writes the
// start-up facts: version, platform, system, server address. With `stderr_de` every line goes
// to stderr as well. A log that cannot be opened is left closed: the launcher works on.
void gunlugu_baslat(const std::string& ad, bool stderr_de);

}  // namespace oskan
