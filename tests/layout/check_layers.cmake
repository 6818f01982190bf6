# SPDX-License-Identifier: MIT
# The dependency rule of the tree, checked on its sources: each folder of the core includes
# only the folders below it and the C++ standard library; the hosts never include the
# program (demo/) or a program's main; nothing in the core names a host, SDL, emscripten or
# an operating-system header; study mode (study/) reads the core and the hosts, and neither
# the core nor the hosts include it.
#   cmake -DROOT=<tree> -P check_layers.cmake
# Prints every include that breaks the rule and fails when there is one.

cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -P check_layers.cmake")
endif()

# folder -> the project folders its files may include (besides its own).
set(may_use_platform "")
set(may_use_runtime platform)
set(may_use_data runtime)
set(may_use_graphics platform runtime)
set(may_use_demo platform runtime data graphics)
set(may_use_hosts platform runtime data graphics hosts)
set(may_use_study platform runtime data graphics demo hosts)
set(core_folders platform runtime data graphics demo)
set(project_folders platform runtime data graphics demo hosts study apps tests bench fuzz tools)

set(broken "")
foreach(folder platform runtime data graphics demo hosts study)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp"
       "${ROOT}/${folder}/*.inc")
  list(FILTER sources EXCLUDE REGEX "/node_modules/")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1\\2"
             target "${line}")
      string(SUBSTRING "${target}" 0 1 quote)
      string(SUBSTRING "${target}" 1 -1 header)
      if(quote STREQUAL "<")
        # The core uses the C++ standard library only: its headers have neither a suffix
        # nor a folder, which rules out <unistd.h>, <windows.h>, <SDL2/SDL.h>, <emscripten.h>.
        if(folder IN_LIST core_folders AND header MATCHES "[./]")
          list(APPEND broken "${name}: <${header}> is not a C++ standard header")
        endif()
        continue()
      endif()
      string(REGEX MATCH "^[^/]+" top "${header}")
      if(NOT top IN_LIST project_folders OR top STREQUAL folder)
        continue()
      endif()
      if(NOT top IN_LIST may_use_${folder})
        list(JOIN may_use_${folder} ", " allowed)
        list(APPEND broken "${name}: \"${header}\" (${folder}/ may use: ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " report)
  message(FATAL_ERROR "includes against the dependency rule:\n  ${report}")
endif()
message(STATUS "the dependency rule holds")
