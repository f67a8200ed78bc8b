#pragma once
// What every window test starts the launcher with: a home folder of its own, a content
// server on 127.0.0.1, and a stand-in for the system opener that records what it was given.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"

namespace oskan::test {

// Runs an xdotool command line (fixed text, no outside input) and returns its output.
std::string xdotool(const std::string& argumanlar);

class PencereOrtami {
 public:
  PencereOrtami();

  // The environment for the launcher: the folders, FQ_LAUNCHER_SUNUCU, PATH with the opener
  // stand-in first, and OSKAN_DENEME (which makes it say "sayfa hazır").
  const std::map<std::string, std::string>& ortam() const { return ortam_; }
  TestSunucusu& sunucu() { return sunucu_; }
  // The addresses handed to the system opener so far, one per call.
  std::vector<std::string> acilanlar() const;

 private:
  GeciciKlasor klasor_;
  TestSunucusu sunucu_;
  std::map<std::string, std::string> ortam_;
};

}  // namespace oskan::test
