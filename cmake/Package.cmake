# The Debian package (`cpack -G DEB` in a build tree): what `cmake --install` puts under /usr, that is the LV2
# bundle in /usr/lib/lv2, the AAX module in /usr/lib/aax and the tools in /usr/bin. Its dependencies come from
# the shared libraries the binaries link, through dpkg-shlibdeps (Debian's dpkg-dev).
if(NOT TALVEN_PLATFORM STREQUAL "linux")
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talven)
set(CPACK_PACKAGE_VENDOR Brasswick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TALVEN five-band equaliser with a drive stage (LV2 and AAX)")
set(CPACK_PACKAGE_DESCRIPTION
  "A five-band equaliser (low and high shelves, three peaking bands) with a soft-saturating drive stage and\n"
  "optional oversampling, as an LV2 plug-in and an AAX module, with talven-render and plughost to render\n"
  "audio files through it from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brasswick")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# talven-render --plot labels its axes with Roboto, read from Debian's font package
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-roboto-unhinted")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "lilv-utils")
include(CPack)
