#include "temel/boyut_metni.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace oskan {

namespace {

// The value with `basamak` decimals and a decimal comma. A value exactly halfway rounds up, as
// the page's toFixed does (printf would round such a tie to even).
std::string virgullu(double deger, int basamak) {
  double olcek = std::pow(10.0, basamak);
  double yuvarlanan = std::floor(deger * olcek + 0.5) / olcek;
  char t[64];
  std::snprintf(t, sizeof t, "%.*f", basamak, yuvarlanan);
  std::string s = t;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

}  // namespace

std::string boyut_metni(uint64_t bayt) {
  if (bayt == 0) return "0 MB";
  if (bayt >= 1000000000ull) return virgullu(static_cast<double>(bayt) / 1073741824.0, 2) + " GB";
  double mb = std::max(static_cast<double>(bayt) / 1048576.0, 0.1);
  return virgullu(mb, bayt < 10ull * 1048576 ? 1 : 0) + " MB";
}

}  // namespace oskan
