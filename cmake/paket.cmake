# Installing and packaging. `cmake --install build` puts the launcher, the command driver, the
# desktop entry, the icon and the package's documents under the prefix; `cpack -G DEB` (run in
# the build folder) makes oskan-client_<version>_amd64.deb from the same rules. The publisher,
# the sample and demo games and the tests are not installed.
# Everything the launcher reads at run time (its page, the shell's files, the root
# certificates, the signing key) is compiled into it, so the binaries are all it needs.
include(GNUInstallDirs)

set(OSKAN_PAKET_ADI oskan-client)
set(OSKAN_PAKET_BELGELERI ${CMAKE_INSTALL_DATADIR}/doc/${OSKAN_PAKET_ADI})
set(OSKAN_PAKET_BAKICI "Oskan Games <paket@oskangames.com>" CACHE STRING
  "Maintainer of the Debian package: a name and an address")

# Installed directories are 0755 whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(_oskan_kurulan oskan)
if(TARGET oskan-client)
  list(APPEND _oskan_kurulan oskan-client)
  # The desktop entry runs `oskan-client` from the PATH; its file name and the icon's are the
  # application id, which the desktop matches with the running window.
  install(FILES ${CMAKE_SOURCE_DIR}/paket/oskan-client.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME com.oskangames.client.desktop)
  install(FILES ${CMAKE_SOURCE_DIR}/paket/oskan-client.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME com.oskangames.client.svg)
endif()
install(TARGETS ${_oskan_kurulan} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The package's documents: the copyright file, and the changelog and manual pages compressed
# as Debian wants them (gzip -9, no name or time stamp, so the same bytes on every build).
function(_oskan_sikistir kaynak hedef)
  get_filename_component(_klasor ${hedef} DIRECTORY)
  file(MAKE_DIRECTORY ${_klasor})
  execute_process(COMMAND gzip -9nc ${kaynak} OUTPUT_FILE ${hedef} RESULT_VARIABLE _sonuc)
  if(NOT _sonuc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${kaynak}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kaynak})
endfunction()

set(_oskan_paket_kaynak ${CMAKE_SOURCE_DIR}/paket)
set(_oskan_paket_cikti ${CMAKE_BINARY_DIR}/paket)
_oskan_sikistir(${_oskan_paket_kaynak}/changelog ${_oskan_paket_cikti}/changelog.gz)
install(FILES ${_oskan_paket_kaynak}/copyright ${_oskan_paket_cikti}/changelog.gz
  DESTINATION ${OSKAN_PAKET_BELGELERI})
foreach(_hedef IN LISTS _oskan_kurulan)
  _oskan_sikistir(${_oskan_paket_kaynak}/${_hedef}.1 ${_oskan_paket_cikti}/${_hedef}.1.gz)
  install(FILES ${_oskan_paket_cikti}/${_hedef}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The changelog's newest entry names the version being packaged.
file(STRINGS ${_oskan_paket_kaynak}/changelog _oskan_ilk_satir LIMIT_COUNT 1)
if(NOT _oskan_ilk_satir MATCHES "^${OSKAN_PAKET_ADI} \\(${PROJECT_VERSION}\\) ")
  message(WARNING "paket/changelog has no entry for version ${PROJECT_VERSION} on top")
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${OSKAN_PAKET_ADI})
set(CPACK_PACKAGE_VENDOR "Oskan Games")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${OSKAN_PAKET_BAKICI})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${OSKAN_PAKET_BAKICI})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://oskangames.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Folders and links are opened with xdg-open; without it the launcher says so and goes on.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the synopsis; CPack indents the rest as the control file wants it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "game launcher of Oskan Games
Oskan Client shows the games of Oskan Games, installs, updates and repairs
them from a signed content server, starts them, and opens browser games in
windows of their own. Every file is checked against the signed manifest of
its version before it is used; updates download only the changed chunks
and an interrupted install goes on where it stopped.

The package holds the launcher's window (oskan-client) with its desktop
entry, and the command driver (oskan), which runs the launcher's commands
without a window.")
include(CPack)
