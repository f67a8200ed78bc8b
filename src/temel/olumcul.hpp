#pragma once
// The one way the process stops on a fault it cannot go on from (no home folder, a defective
// compiled-in key, no display): the text on stderr, then exit status 70 at once, without
// running destructors or waiting for other threads.
#include <string_view>

namespace oskan {

[[noreturn]] void olumcul(std::string_view metin);

}  // namespace oskan
