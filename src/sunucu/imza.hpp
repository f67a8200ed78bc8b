#pragma once
// Ed25519 signatures over server documents, and the compiled-in publisher key.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "temel/sonuc.hpp"

namespace oskan::sunucu {

using AcikAnahtar = std::array<uint8_t, 32>;

inline constexpr const char* kImzaHatasi =
    "Sunucudan gelen verinin imzası doğrulanamadı. Güvenlik için işlem durduruldu.";

// Standard base64 with "=" padding, zero unused bits, nothing but the alphabet.
std::optional<std::string> base64_coz(std::string_view metin);
std::string base64_yaz(std::string_view bayt);

// Decodes a public key text (white space around it allowed). The failures are the fatal
// texts "açık anahtar base64", "açık anahtar 32 bayt" and "açık anahtar".
Sonuc<AcikAnahtar> anahtar_coz(std::string_view metin);

// The compiled-in key as text ("<44 base64 characters>\n").
std::string_view derlenen_anahtar_metni();
// The compiled-in key, decoded; stops the process with the fatal text when it is defective.
const AcikAnahtar& imza_anahtari();
// Checks the compiled-in key at start-up (stops the process when it is defective).
void imza_anahtarini_denetle();

// The signature check of a document against its signature document.
Sonuc<void> imza_dogrula(std::string_view belge, std::string_view imza_belgesi,
                         const AcikAnahtar& anahtar);
Sonuc<void> imza_dogrula(std::string_view belge, std::string_view imza_belgesi);
// Why the check against the compiled-in key fails, for the support log; empty when it passes.
std::string imza_red_nedeni(std::string_view belge, std::string_view imza_belgesi);

}  // namespace oskan::sunucu
