# The Debian package (scripts/package.sh runs it): `cpack -G DEB` in a
# Release build. Its library dependencies are computed by dpkg-shlibdeps from
# the binaries; only the Qt platform plugins, which Qt loads at run time and
# no binary links, are named by hand, with libarchive (project files) so the
# package says what it reads and writes archives with. wine lets Step 4 run
# the maker's Ethernet_Update.exe where no native updater is installed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quildor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolvin")
set(CPACK_PACKAGE_CONTACT "Quildor developers <quildor@tolvin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for a PROFINET / EtherNet/IP protocol converter")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the package is not a native Debian one, so its
# changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.tolvin.example")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own translations: standard buttons and file dialogs in the chosen language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libarchive13, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
# CPack writes the summary as the synopsis and indents these lines itself; a
# line holding only "." separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quildor configures one protocol converter: a PROFINET IO controller for up
to ten PROFINET IO devices on one network and an EtherNet/IP adapter on the
other. It creates configuration projects, sets the communication parameters,
builds the PROFINET network from a catalog of GSDML device descriptions and
compiles the configuration image that the device updater transfers.
.
The command-line tools quildor-compile and quildor-gsdml compile a project
and check device description files without the windows; quildor-project
writes a project report (PDF or HTML) and exports and imports projects.")

# quildor-dcp: its postinst creates the group "quildor" (adduser) and gives
# the program CAP_NET_RAW (setcap, libcap2-bin).
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", adduser, libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian's changelog, beside the copyright file.
quildor_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DATADIR}/doc/quildor
                        changelog.Debian.gz)

include(CPack)
