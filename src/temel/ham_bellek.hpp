#pragma once
// Bytes from the C allocator (malloc, aligned_alloc), owned and given back with free.
#include <cstdlib>
#include <memory>

namespace oskan {

struct HamBellekSerbest {
  void operator()(char* p) const { std::free(p); }
};
using HamBellek = std::unique_ptr<char, HamBellekSerbest>;

}  // namespace oskan
