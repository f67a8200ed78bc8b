// Sizes in the page's words, for the messages written natively.
#include "temel/boyut_metni.hpp"

#include <gtest/gtest.h>

namespace {

TEST(BoyutMetni, SayfaninBicimi) {
  const std::vector<std::pair<uint64_t, const char*>> durumlar = {
      {0, "0 MB"},
      {1, "0,1 MB"},
      {3670026, "3,5 MB"},
      {10485759, "10,0 MB"},
      {10485760, "10 MB"},
      {11010048, "11 MB"},  // 10.5 MiB: a tie goes up, as in the page
      {999999999, "954 MB"},
      {1000000000, "0,93 GB"},
      {1288490189, "1,20 GB"},
  };
  for (const auto& [bayt, metin] : durumlar) EXPECT_EQ(oskan::boyut_metni(bayt), metin) << bayt;
}

}  // namespace
