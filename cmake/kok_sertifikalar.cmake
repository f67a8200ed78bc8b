# The Mozilla root set that Debian's ca-certificates ships, gathered at configure time
# and compiled into the program, so the system store is never read at run time.
file(GLOB _kok_dosyalar /usr/share/ca-certificates/mozilla/*.crt)
if(NOT _kok_dosyalar)
  message(FATAL_ERROR "ca-certificates is missing: /usr/share/ca-certificates/mozilla is empty")
endif()
list(SORT _kok_dosyalar)
set(_kok_pem "")
foreach(_f IN LISTS _kok_dosyalar)
  file(READ "${_f}" _icerik)
  string(APPEND _kok_pem "${_icerik}\n")
endforeach()
set(KOK_SERTIFIKA_PEM "${CMAKE_BINARY_DIR}/kok-sertifikalar.pem")
file(WRITE "${KOK_SERTIFIKA_PEM}.yeni" "${_kok_pem}")
file(COPY_FILE "${KOK_SERTIFIKA_PEM}.yeni" "${KOK_SERTIFIKA_PEM}" ONLY_IF_DIFFERENT)
set(KOK_SERTIFIKA_KAYNAGI "${CMAKE_SOURCE_DIR}/src/sunucu/gomulu/kok_sertifikalar.cpp")
set_source_files_properties("${KOK_SERTIFIKA_KAYNAGI}" PROPERTIES
  COMPILE_DEFINITIONS "KOK_SERTIFIKA_PEM=\"${KOK_SERTIFIKA_PEM}\""
  OBJECT_DEPENDS "${KOK_SERTIFIKA_PEM}")
