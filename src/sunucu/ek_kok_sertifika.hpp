#pragma once
// One extra certification authority, trusted beside the compiled-in roots when the variable
// OSKAN_EK_KOK_SERTIFIKA names its PEM file: for a content server and browser games with a
// certificate of a local authority (the demo, tests, a studio's own network). Without the
// variable only the compiled-in roots are trusted.
#include <openssl/types.h>

#include <filesystem>
#include <optional>

namespace oskan::sunucu {

inline constexpr const char* kEkKokSertifikaDegiskeni = "OSKAN_EK_KOK_SERTIFIKA";

// The file the variable names, when it is set and not empty.
std::optional<std::filesystem::path> ek_kok_sertifika_yolu();

// The roots the HTTPS client trusts, the compiled-in ones and the extra file's certificates, as
// one certificate store made at the first call and shared by every TLS connection of the
// process, each taking a reference. The store holds no certificate at first: a verification
// that asks for an issuer finds it by its subject among the trusted ones, which is decoded and
// added then, so a connection pays for the one or two roots it needs, not for all of them. An
// extra file that cannot be read or holds no certificate is reported once on stderr, in
// Turkish, and left out. Null when no certificate could be read.
X509_STORE* guvenilen_kok_deposu();

}  // namespace oskan::sunucu
