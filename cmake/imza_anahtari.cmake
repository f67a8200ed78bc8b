# The publisher's Ed25519 public key compiled into the launcher: OSKAN_IMZA_ANAHTARI (44
# base64 characters). Without it, a development key pair is made once in the build folder
# (never in the source tree) and its public key is compiled in.
set(OSKAN_IMZA_ANAHTARI "" CACHE STRING "Publisher's Ed25519 public key, standard base64 (44 characters)")
set(OSKAN_GELISTIRME_ANAHTARI "${CMAKE_BINARY_DIR}/gelistirme-anahtari.pem")

if(OSKAN_IMZA_ANAHTARI STREQUAL "")
  find_program(OPENSSL_PROGRAMI openssl REQUIRED)
  if(NOT EXISTS "${OSKAN_GELISTIRME_ANAHTARI}")
    execute_process(
      COMMAND "${OPENSSL_PROGRAMI}" genpkey -algorithm ed25519 -out "${OSKAN_GELISTIRME_ANAHTARI}"
      RESULT_VARIABLE _sonuc)
    if(NOT _sonuc EQUAL 0)
      message(FATAL_ERROR "could not create the development key")
    endif()
    message(STATUS "Development signing key created: ${OSKAN_GELISTIRME_ANAHTARI}")
  endif()
  execute_process(
    COMMAND "${OPENSSL_PROGRAMI}" pkey -in "${OSKAN_GELISTIRME_ANAHTARI}" -pubout
    OUTPUT_VARIABLE _acik RESULT_VARIABLE _sonuc)
  if(NOT _sonuc EQUAL 0)
    message(FATAL_ERROR "could not read the development key")
  endif()
  # The DER form is a 12-byte header and the 32-byte key; the header is 16 base64
  # characters, so the key's own base64 is what follows them.
  string(REGEX REPLACE "-----[A-Z ]+-----" "" _acik "${_acik}")
  string(REGEX REPLACE "[\r\n \t]" "" _acik "${_acik}")
  string(SUBSTRING "${_acik}" 16 44 OSKAN_DERLENEN_ANAHTAR)
  set(OSKAN_GELISTIRME_ANAHTARI_VAR ON)
else()
  set(OSKAN_DERLENEN_ANAHTAR "${OSKAN_IMZA_ANAHTARI}")
  set(OSKAN_GELISTIRME_ANAHTARI_VAR OFF)
endif()
message(STATUS "Compiled-in signing key: ${OSKAN_DERLENEN_ANAHTAR}")
