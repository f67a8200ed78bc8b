#pragma once
// JSON values as they cross the bridge and the strict reader used for documents and state
// files. Objects keep their member order, so what the server sent reaches the page as sent.
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "temel/sonuc.hpp"

namespace oskan {

using Json = nlohmann::ordered_json;

// How deep the reader lets containers nest. Every document the launcher reads is a few levels
// deep; the limit keeps the recursive walks over a value (copy, compare, write) far from the
// end of any thread's stack.
inline constexpr size_t kJsonDerinlikSiniri = 512;

// A parsed document plus the places where an object repeated a member. Places are JSON
// pointers: "/dosyalar/2/yol", with "~" and "/" inside a member name written "~0" and "~1"
// (json_yer_parcasi), so that a name holding "/" cannot pass for a deeper place.
//
// The places are kept as a tree of the containers that hold a repeated member, each node
// naming its parent and its own token, so memory stays linear in the document even when
// long member names nest deep.
class JsonBelge {
 public:
  Json deger;

  bool yinelendi(std::string_view yer) const;
  // Every repeated place written out; meant for small documents (tests, diagnostics).
  std::set<std::string> yinelenen_yerler() const;

 private:
  friend class JsonKurucu;
  static constexpr size_t kKok = 0;
  size_t dugum(size_t ust, const std::string& parca);
  std::string yer_yaz(size_t dugum) const;

  std::vector<std::pair<size_t, std::string>> dugumler_{{kKok, ""}};  // [0]: the document
  std::map<std::pair<size_t, std::string>, size_t> cocuklar_;
  std::set<std::pair<size_t, std::string>> yinelenen_;  // (container, member token)
};

// A member name as one token of a place: "~" becomes "~0", "/" becomes "~1".
std::string json_yer_parcasi(std::string_view ad);

// Parses exactly one JSON value (white space around it allowed, nothing else, no byte-order
// mark, no NUL byte, at most kJsonDerinlikSiniri nested containers). The failure is the
// reader's one-line description of the fault.
Sonuc<JsonBelge> json_oku(std::string_view metin);

// Compact text of a value; invalid UTF-8 inside strings is replaced, never fatal.
std::string json_yaz(const Json& deger);

}  // namespace oskan
