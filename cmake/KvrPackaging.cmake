# The Debian package of the console (scripts/package runs cpack -G DEB). Installed with the
# prefix /usr: the program, its libraries and the shipped language file in a private folder,
# a link to the program in bin, and the desktop, manual and system-bus files under share.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KVR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration console of the KVR OC data exchange")
set(CPACK_PACKAGE_DESCRIPTION
  "KVR OC Vezad is the administration console of one end of a data exchange between a
card-processing database and the web cabinet the operator's clients work in. It shows
the clients and their requests, configures, starts and stops the two exchange services
(systemd units), and manages the encryption keys and the connection file they read.
It runs against PostgreSQL.")
set(KVR_PACKAGE_MAINTAINER "KVR OC Vezad developers <kvr-oc@localhost>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KVR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the libraries the binaries link; what Qt loads at run time it cannot
# see: the PostgreSQL driver. The platform plugins (xcb, offscreen) come with libqt6gui6 and
# the SVG icon engine with libqt6svg6 on Debian 12, both linked (scripts/lib/check-package
# checks they stay in Depends). The icons go into the hicolor theme; the actions draw on
# Adwaita where the desktop theme lacks a picture.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql, hicolor-icon-theme, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
include(CPack)
