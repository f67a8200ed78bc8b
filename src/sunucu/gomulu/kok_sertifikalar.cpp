// The compiled-in root certificates (PEM). The bytes are pulled in by the assembler so a
// quarter-megabyte bundle costs nothing at compile time.
#include "sunucu/kok_sertifikalar.hpp"

asm(".section .rodata\n"
    ".balign 16\n"
    ".global oskan_kok_sertifikalar_bas\n"
    "oskan_kok_sertifikalar_bas:\n"
    ".incbin \"" KOK_SERTIFIKA_PEM "\"\n"
    ".global oskan_kok_sertifikalar_son\n"
    "oskan_kok_sertifikalar_son:\n"
    ".byte 0\n"
    ".previous\n");

extern "C" const char oskan_kok_sertifikalar_bas[];
extern "C" const char oskan_kok_sertifikalar_son[];

namespace oskan::sunucu {
std::string_view kok_sertifikalar() {
  return {oskan_kok_sertifikalar_bas,
          static_cast<size_t>(oskan_kok_sertifikalar_son - oskan_kok_sertifikalar_bas)};
}
}  // namespace oskan::sunucu
