# The Debian package (scripts/package.sh runs it): `cpack -G DEB` in a
# Release build. Its library dependencies are computed by dpkg-shlibdeps from
# the binaries; only the Qt platform plugins, which Qt loads at run time and
# no binary links, are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quildor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolvin")
set(CPACK_PACKAGE_CONTACT "Quildor developers <quildor@tolvin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for a PROFINET / EtherNet/IP protocol converter")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.tolvin.example")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "configurator for a PROFINET / EtherNet/IP protocol converter
 Quildor configures one protocol converter: a PROFINET IO controller for up
 to ten PROFINET IO devices on one network and an EtherNet/IP adapter on the
 other. It creates configuration projects, sets the communication parameters,
 builds the PROFINET network from a catalog of GSDML device descriptions and
 compiles the configuration image that the device updater transfers.
 .
 The command-line tools quildor-compile and quildor-gsdml compile a project
 and check device description files without the windows.")

# Debian's changelog, compressed the way dpkg and lintian expect (no name, no
# time stamp), generated into the build folder.
find_program(QUILDOR_GZIP gzip)
if(QUILDOR_GZIP)
  set(quildor_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  add_custom_command(
    OUTPUT ${quildor_changelog_gz}
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${QUILDOR_GZIP} ${CMAKE_SOURCE_DIR}/packaging/changelog
            ${quildor_changelog_gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(quildor_changelog ALL DEPENDS ${quildor_changelog_gz})
  install(FILES ${quildor_changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quildor)
endif()

include(CPack)
