# SPDX-License-Identifier: MIT
# What `cmake --install` puts where. On Linux and the like: the two programs in bin/, the
# desktop entry, the icons in the hicolor theme, the AppStream metainfo, the manual pages
# (gzipped, as made by apps/man-pages) and the documents under share/doc/grumflax-intro/.
# On Windows: the two programs with README.txt, LICENSE.txt and WINDOWS.txt beside them.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS intro intro-capture RUNTIME DESTINATION .)
  # The texts with Windows line ends, which Notepad and every Windows editor read.
  foreach(text IN ITEMS "README.md README.txt" "LICENSE LICENSE.txt" "docs/windows.md WINDOWS.txt")
    separate_arguments(text)
    list(GET text 0 source)
    list(GET text 1 target)
    # Written again whenever the text changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${source}")
    file(READ "${PROJECT_SOURCE_DIR}/${source}" content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE "${PROJECT_BINARY_DIR}/windows-texts/${target}" "${content}")
    install(FILES "${PROJECT_BINARY_DIR}/windows-texts/${target}" DESTINATION .)
  endforeach()
  return()
endif()

set(intro_app_id org.grumflax.Intro)
set(intro_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/grumflax-intro")
set(intro_desktop_dir "${PROJECT_SOURCE_DIR}/apps/intro/desktop")

install(TARGETS intro intro-capture RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES "${intro_desktop_dir}/${intro_app_id}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size IN ITEMS 16 32 48 64 128 256)
  set(icon "apps/intro/icons/hicolor/${size}x${size}/apps/${intro_app_id}.png")
  install(FILES "${PROJECT_SOURCE_DIR}/${icon}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
configure_file("${intro_desktop_dir}/${intro_app_id}.metainfo.xml.in"
               "${PROJECT_BINARY_DIR}/desktop/${intro_app_id}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/desktop/${intro_app_id}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

if(TARGET man-pages)  # made by a tool run on the build machine: not when cross-compiling
  install(FILES "${PROJECT_BINARY_DIR}/man/intro.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  install(FILES "${PROJECT_BINARY_DIR}/man/intro-capture.1.gz"
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# The documents: the README, the licence, the notes on what the port keeps exact, and this
# program's own guide.
foreach(document IN ITEMS README.md LICENSE docs/faithfulness.md docs/desktop.md)
  install(FILES "${PROJECT_SOURCE_DIR}/${document}" DESTINATION "${intro_doc_dir}")
endforeach()
