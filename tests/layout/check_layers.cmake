# SPDX-License-Identifier: MIT
# The dependency rule of the tree, checked on its sources. The rule is the table of the
# layers in HACKING.md: for each folder the project folders it may include (its third
# column's `folder/` names; "anything" is not checked). A folder whose row allows the C++
# standard library is core: its files include no header with a suffix or a folder in <...>,
# which rules out the system's, SDL's and emscripten's.
#   cmake -DROOT=<tree> [-DRULES=<HACKING.md>] -P check_layers.cmake
# Prints every include that breaks the rule and fails when there is one.

cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> [-DRULES=<HACKING.md>] -P check_layers.cmake")
endif()
if(NOT DEFINED RULES)
  set(RULES "${ROOT}/HACKING.md")
endif()

# The table's rows: | `folder/` | what it holds | may include |
file(STRINGS "${RULES}" rows REGEX "^\\| `[a-z]+/` \\|")
set(checked_folders "")
set(core_folders "")
foreach(row ${rows})
  string(REGEX MATCH "^\\| `([a-z]+)/` \\|" _ "${row}")
  set(folder "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^.*\\| ([^|]*) \\|$" "\\1" may_include "${row}")
  if(may_include MATCHES "^anything")
    continue()
  endif()
  string(REGEX MATCHALL "`[a-z]+/`" allowed "${may_include}")
  list(TRANSFORM allowed REPLACE "`([a-z]+)/`" "\\1")
  set(may_use_${folder} ${allowed})
  list(APPEND checked_folders ${folder})
  if(may_include MATCHES "C\\+\\+ standard library")
    list(APPEND core_folders ${folder})
  endif()
endforeach()
if(NOT "platform" IN_LIST core_folders OR NOT "hosts" IN_LIST checked_folders)
  message(FATAL_ERROR "no table of the layers in ${RULES}: the rule cannot be read")
endif()
set(project_folders ${checked_folders} apps tests bench fuzz tools)

set(broken "")
foreach(folder ${checked_folders})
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
