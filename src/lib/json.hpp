#pragma once
// JSON values as they cross the bridge and the strict reader used for documents and state
// files. Objects keep their member order, so what the server sent reaches the page as sent.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "lib/sonuc.hpp"

namespace oskan {

using Json = nlohmann::ordered_json;

// A parsed document plus the places where an object repeated a member. Places are JSON
// pointers: "/dosyalar/2/yol", with "~" and "/" inside a member name written "~0" and "~1"
// (json_yer_parcasi), so that a name holding "/" cannot pass for a deeper place.
struct JsonBelge {
  Json deger;
  std::set<std::string> yinelenen;
  bool yinelendi(const std::string& yer) const { return yinelenen.count(yer) != 0; }
};

// A member name as one token of a place: "~" becomes "~0", "/" becomes "~1".
std::string json_yer_parcasi(std::string_view ad);

// Parses exactly one JSON value (white space around it allowed, nothing else, no byte-order
// mark). The failure is the reader's one-line description of the fault.
Sonuc<JsonBelge> json_oku(std::string_view metin);

// Compact text of a value; invalid UTF-8 inside strings is replaced, never fatal.
std::string json_yaz(const Json& deger);

}  // namespace oskan
