# What `cmake --install` puts under the prefix: the configurator and the
# command-line tools, the shipped language files and flags (copied into the
# user's workspace on first start), the menu entry, the AppStream metainfo
# and the program icon.
#
# The installed program finds its shipped data at PREFIX/share/quildor beside
# PREFIX/bin (src/core/shell/UWorkspace.h), so DATADIR must stay "share".
include(GNUInstallDirs)

set(QUILDOR_APP_ID example.tolvin.Quildor)
set(QUILDOR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quildor)

foreach(target Quildor quildor-compile quildor-gsdml quildor-project)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The configurator's own files; the command-line tools need none of them.
if(TARGET Quildor)
  file(GLOB quildor_shipped_language CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/resources/LANGUAGE/*.lng ${CMAKE_SOURCE_DIR}/resources/LANGUAGE/*.bmp)
  install(FILES ${quildor_shipped_language} DESTINATION ${QUILDOR_DATA_DIR}/LANGUAGE)

  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QUILDOR_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QUILDOR_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  install(FILES ${CMAKE_SOURCE_DIR}/resources/app/quildor.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${QUILDOR_APP_ID}.svg)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/app/icons/quildor-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QUILDOR_APP_ID}.png)
  endforeach()
endif()

# Debian wants the copyright and changelog under the package's own name.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quildor)

# Installs `source` compressed as `name` into `destination`, compressed the
# way dpkg and lintian expect (gzip -9n: no name, no time stamp). Skipped
# where gzip is missing.
find_program(QUILDOR_GZIP gzip)
function(quildor_install_gzipped source destination name)
  if(NOT QUILDOR_GZIP)
    return()
  endif()
  set(output ${CMAKE_BINARY_DIR}/packaging/${destination}/${name})
  get_filename_component(output_dir ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${output_dir})
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${QUILDOR_GZIP} ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "quildor_gz_${destination}_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()

foreach(page Quildor quildor-compile quildor-gsdml quildor-project)
  if(TARGET ${page})
    quildor_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1 ${page}.1.gz)
  endif()
endforeach()

# --- quildor-dcp: the raw Ethernet frames of the Online window -----------------
# Installed like the other tools; the package's postinst gives it CAP_NET_RAW
# and lets only the group "quildor" run it (packaging/debian/postinst).
if(TARGET quildor-dcp)
  install(TARGETS quildor-dcp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  quildor_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/man/quildor-dcp.1 ${CMAKE_INSTALL_MANDIR}/man1
                          quildor-dcp.1.gz)
endif()
