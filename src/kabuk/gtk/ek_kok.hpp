#pragma once
// The extra certification authority of OSKAN_EK_KOK_SERTIFIKA in the web views. WebKit's
// network process trusts the system's roots only; a certificate that this one authority
// vouches for (signed by it, valid now, for the host asked) is allowed for its host once it is
// refused. Without the variable nothing is allowed.
#include <webkit2/webkit2.h>

namespace oskan::kabuk {

// Whether the extra authority vouches for `sertifika` at the host of `adres`; if so it is
// allowed for that host in `baglam` and the answer is true.
bool ek_kok_ile_izin_ver(WebKitWebContext* baglam, GTlsCertificate* sertifika, const char* adres);

// For the launcher's page: a picture refused for such a certificate has it allowed, and the
// page is loaded once more, so that its pictures come.
void ek_kok_resimlerini_izle(WebKitWebView* gorunum);

}  // namespace oskan::kabuk
