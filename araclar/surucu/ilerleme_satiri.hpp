#pragma once
// The driver's live progress line on a terminal: stage, percentage, sizes, speed and the
// time left, worked out as the launcher's page does.
#include <chrono>
#include <cstdint>
#include <string>

#include "temel/json.hpp"

namespace oskan::surucu {

std::string sure_metni(double saniye);

class IlerlemeSatiri {
 public:
  // The line for one "ilerleme" payload, or for a "sirada" one: the job's place in line.
  std::string satir(const Json& yuk, std::chrono::steady_clock::time_point simdi);

 private:
  bool ornek_var_ = false;
  std::chrono::steady_clock::time_point t_{};
  uint64_t b_ = 0;
  double hiz_ = 0;
};

}  // namespace oskan::surucu
