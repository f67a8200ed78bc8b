#pragma once
// A started program for the window tests: its standard error is read all the time (so it
// never blocks on a full pipe) and can be waited on line by line.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace oskan::test {

class Surec {
 public:
  // Runs argv[0] with the test's environment plus `ortam` (which wins).
  Surec(const std::vector<std::string>& argv, const std::map<std::string, std::string>& ortam);
  // Ends the program (SIGTERM, then SIGKILL) if it still runs, and reaps it.
  ~Surec();
  Surec(const Surec&) = delete;
  Surec& operator=(const Surec&) = delete;

  // The first line of its standard error that starts with `onek`, or none when the program
  // ended or the time ran out first.
  std::optional<std::string> satir_bekle(std::string_view onek, std::chrono::milliseconds sure);
  // The exit status, or none when it still runs after `sure` (or ended by a signal: -signal).
  std::optional<int> bitmesini_bekle(std::chrono::milliseconds sure);
  bool calisiyor();
  // Everything it wrote to standard error so far.
  std::string hata_ciktisi();

 private:
  void oku(int fd);

  pid_t pid_ = -1;
  std::optional<int> cikis_;
  std::thread okuyucu_;
  std::mutex kilit_;
  std::condition_variable degisti_;
  std::string cikti_;
  bool kapandi_ = false;
};

}  // namespace oskan::test
