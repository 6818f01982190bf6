# SPDX-License-Identifier: MIT
# A fragment shader the window and the page share (hosts/picture/*.glsl) as one of the page's
# modules: `export const NAME = '...';`, the text on one line with its line ends as \n and
# without its comments, which only the source's readers need.
#   cmake -DIN=<shader.glsl> -DOUT=<site module.js> -DNAME=<constant> -P page_shader_module.cmake
file(STRINGS "${IN}" lines)
set(text "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[ \t]+" "" line "${line}")
  string(REGEX REPLACE "//.*$" "" line "${line}")
  string(REGEX REPLACE "[ \t]+$" "" line "${line}")
  if(NOT line STREQUAL "")
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "'" "\\'" line "${line}")
    string(APPEND text "${line}\\n")
  endif()
endforeach()
file(WRITE "${OUT}" "export const ${NAME} = '${text}';\n")
