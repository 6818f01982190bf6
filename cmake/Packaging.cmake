# SPDX-License-Identifier: MIT
# The packages `cmake --build --preset release --target package` writes with CPack: on
# Linux a Debian package, grumflax-intro_<version>_amd64.deb (its dependencies computed by
# dpkg-shlibdeps, a copyright file, a changelog, and maintainer scripts that move the
# manpages package's own intro(6) aside); on Windows a zip,
# grumflax-intro-<version>-windows-x86_64.zip, of the two programs with README.txt,
# LICENSE.txt and WINDOWS.txt. What goes in is what cmake/Install.cmake installs.
set(CPACK_PACKAGE_NAME grumflax-intro)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${INTRO_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${INTRO_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${INTRO_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "1990s PC demoscene 64k intro, ported faithfully")
set(CPACK_PACKAGE_DESCRIPTION
    "A turning wire cube burning into a glowing fire grid, two faces, falling stars,\n"
    "two sliding logos, a text scroller and a palette pulse, with square-wave music\n"
    "from the PC speaker, as a 1990s 64k intro showed them, every rule kept exact.\n"
    "intro shows it in a window with its music, and intro-capture writes its frames,\n"
    "sound and video, the same to the byte on every machine.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # One folder of that name in the zip, the programs and the texts at its top.
  set(CPACK_PACKAGE_FILE_NAME "grumflax-intro-${PROJECT_VERSION}-windows-x86_64")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${INTRO_MAINTAINER}")
  # Not "games": Debian keeps that section's programs in /usr/games, these are in /usr/bin.
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # The one thing that needs maintainer scripts: intro(6) is also the name of a page of
  # Debian's manpages package, which they divert while this package is installed.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/preinst"
                                         "${CMAKE_CURRENT_LIST_DIR}/debian/postrm")

  # Debian's own files in the documents' folder: the copyright with the licence's text,
  # and the changelog (gzipped with no time stamp, so the package is the same every time).
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" INTRO_LICENSE_TEXT)
  string(STRIP "${INTRO_LICENSE_TEXT}" INTRO_LICENSE_TEXT)
  set(debian_dir "${PROJECT_BINARY_DIR}/debian")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in" "${debian_dir}/copyright" @ONLY)
  execute_process(COMMAND date -u -R -d "${INTRO_RELEASE_DATE}"
                  OUTPUT_VARIABLE INTRO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in" "${debian_dir}/changelog" @ONLY)
  find_program(INTRO_GZIP gzip REQUIRED)
  execute_process(COMMAND "${INTRO_GZIP}" -9nfk "${debian_dir}/changelog"
                  COMMAND_ERROR_IS_FATAL ANY)
  install(FILES "${debian_dir}/copyright" "${debian_dir}/changelog.gz"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/grumflax-intro")
endif()

include(CPack)
