# SPDX-License-Identifier: MIT
# Every source, script and build file of the tree opens with its licence line,
# "SPDX-License-Identifier: MIT" in the file's comment syntax: on the first line, or on the
# second after a "#!" line or an HTML doctype. Sources, scripts and build files are the
# C++, CMake, shell, Python, JavaScript and HTML files, the CMakeLists.txt and any file
# that starts with "#!"; data, pictures and prose are not.
#   cmake -DROOT=<tree> [-DSKIP=<folder below ROOT>] -P check_licence_lines.cmake
# Prints every file without the line and fails when there is one.

cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> [-DSKIP=<folder>] -P check_licence_lines.cmake")
endif()

set(code_suffixes h cpp c inc cmake sh py js mjs html)
# Every folder of the tree but the builds' (build/, build-*/) and git's.
file(GLOB children LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*" "${ROOT}/.ci")
set(folders "")
foreach(child ${children})
  if(IS_DIRECTORY "${ROOT}/${child}" AND NOT child MATCHES "^(build|\\.git$)")
    list(APPEND folders ${child})
  endif()
endforeach()
set(files "")
foreach(top CMakeLists.txt run test)
  if(EXISTS "${ROOT}/${top}")
    list(APPEND files "${ROOT}/${top}")
  endif()
endforeach()
foreach(folder ${folders})
  if(IS_DIRECTORY "${ROOT}/${folder}")
    file(GLOB_RECURSE found "${ROOT}/${folder}/*")
    list(APPEND files ${found})
  endif()
endforeach()
list(FILTER files EXCLUDE REGEX "/node_modules/")
if(DEFINED SKIP)
  list(FILTER files EXCLUDE REGEX "^${ROOT}/${SKIP}/")
endif()

set(missing "")
set(read 0)
foreach(path ${files})
  get_filename_component(file_name "${path}" NAME)
  string(REGEX MATCH "[^.]+$" suffix "${file_name}")
  file(STRINGS "${path}" head LIMIT_COUNT 2 LIMIT_INPUT 512)
  list(LENGTH head lines)
  set(first "")
  set(second "")
  if(lines GREATER 0)
    list(GET head 0 first)
  endif()
  if(lines GREATER 1)
    list(GET head 1 second)
  endif()
  if(NOT (suffix IN_LIST code_suffixes OR file_name STREQUAL "CMakeLists.txt"
          OR first MATCHES "^#!"))
    continue()
  endif()
  math(EXPR read "${read} + 1")
  set(line "${first}")
  if(first MATCHES "^#!" OR first MATCHES "^<!doctype")
    set(line "${second}")
  endif()
  if(NOT line MATCHES "SPDX-License-Identifier: MIT")
    file(RELATIVE_PATH name "${ROOT}" "${path}")
    list(APPEND missing "${name}")
  endif()
endforeach()

if(missing)
  list(JOIN missing "\n  " report)
  message(FATAL_ERROR "files without the licence line \"SPDX-License-Identifier: MIT\" at "
                      "their top:\n  ${report}")
endif()
message(STATUS "every one of ${read} sources, scripts and build files has its licence line")
