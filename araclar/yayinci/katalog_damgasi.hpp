#pragma once
// The catalog's signing time, the member "yayin": whole seconds since 1970 (UTC), set each
// time the catalog is signed. The launcher keeps to the newest catalog it has verified, so a
// server answering with one the maker signed earlier cannot take players back to an older
// version.
#include <string>
#include <string_view>

#include "temel/json.hpp"
#include "temel/sonuc.hpp"

namespace oskan::yayinci {

// Sets "yayin" to the present time, or keeps the time it holds when that is later: a maker's
// clock that went back would otherwise make the new catalog look older than the last one,
// and launchers would refuse it.
void yayin_zamani_koy(Json& katalog);

// A catalog document made ready to sign: parsed, stamped, and written again in the
// publisher's layout (pretty-printed, one final line feed), members in their order. Fails
// with a message naming the fault when it is not a JSON object.
Sonuc<std::string> katalogu_damgala(std::string_view belge);

}  // namespace oskan::yayinci
