# oskan_varlik_paketi(HEDEF KLASORLER ONEK C_ADI)
# Embeds every file under the folders KLASORLER (one or a list; no name in two of them) into
# the static library HEDEF as a GResource, each file at ONEK + "/" + its path below its folder,
# reachable through `GResource* C_ADI_get_resource()`.
# The files are compiled into the executable; nothing is read from disk at run time.
# Included by the shell and by its tests (which embed a page of their own the same way).

if(NOT TARGET PkgConfig::OSKAN_GTK)
  pkg_check_modules(OSKAN_GTK REQUIRED IMPORTED_TARGET GLOBAL webkit2gtk-4.1>=2.40 gtk+-3.0)
endif()
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

function(oskan_varlik_paketi hedef klasorler onek c_adi)
  set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n")
  string(APPEND xml "  <gresource prefix=\"${onek}\">\n")
  set(kaynaklar)
  set(adlar)
  set(kaynak_klasorleri)
  foreach(klasor IN LISTS klasorler)
    file(GLOB_RECURSE dosyalar CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${klasor}
      ${klasor}/*)
    # Editor leftovers and hidden files are not part of the page.
    list(FILTER dosyalar EXCLUDE REGEX "(^|/)\\.|~$|\\.swp$")
    list(SORT dosyalar)
    if(NOT dosyalar)
      message(FATAL_ERROR "${klasor} holds no files to embed")
    endif()
    foreach(d IN LISTS dosyalar)
      if(d IN_LIST adlar)
        message(FATAL_ERROR "${d} is in two of the folders of ${hedef}")
      endif()
      list(APPEND adlar ${d})
      string(REPLACE "&" "&amp;" x "${d}")
      string(REPLACE "<" "&lt;" x "${x}")
      string(REPLACE ">" "&gt;" x "${x}")
      string(APPEND xml "    <file>${x}</file>\n")
      list(APPEND kaynaklar ${klasor}/${d})
    endforeach()
    list(APPEND kaynak_klasorleri --sourcedir=${klasor})
  endforeach()
  string(APPEND xml "  </gresource>\n</gresources>\n")

  # Rewritten only when the list changes, so an unchanged tree does not rebuild.
  set(xml_yolu ${CMAKE_CURRENT_BINARY_DIR}/${hedef}.gresource.xml)
  file(WRITE ${xml_yolu}.yeni "${xml}")
  configure_file(${xml_yolu}.yeni ${xml_yolu} COPYONLY)

  # Written as C++ so that it builds with the rest of the project.
  set(kaynak ${CMAKE_CURRENT_BINARY_DIR}/${hedef}.cpp)
  add_custom_command(OUTPUT ${kaynak}
    COMMAND ${GLIB_COMPILE_RESOURCES} ${kaynak_klasorleri} --target=${kaynak}
            --generate-source --c-name ${c_adi} ${xml_yolu}
    DEPENDS ${xml_yolu} ${kaynaklar}
    COMMENT "Embedding ${klasorler}"
    VERBATIM)
  add_library(${hedef} STATIC ${kaynak})
  target_link_libraries(${hedef} PRIVATE PkgConfig::OSKAN_GTK)
endfunction()
