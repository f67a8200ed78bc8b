#pragma once
// The signed fetch: a document and its ".sig" signature document, fetched at the same time
// and checked against the compiled-in key.
#include <string>

#include "sunucu/http_istemci.hpp"
#include "temel/calisma.hpp"
#include "temel/sonuc.hpp"

namespace oskan::sunucu {

struct ImzaliBelge {
  Govde belge;
  Govde imza;
};

// `goreli` is a path below the server base address. The first failing fetch decides the
// message and the other fetch is abandoned.
Gorev<Sonuc<ImzaliBelge>> imzali_getir(HttpIstemci& istemci, const std::string& goreli);

}  // namespace oskan::sunucu
