# SPDX-License-Identifier: MIT
# One of the page's text files (HTML, JavaScript) as the site serves it: without the lines
# that hold only a // comment, the // comments that end a line after its `,` `;` `{` or `)`,
# indentation and blank lines, which only the source's readers need. The page's files keep
# no multi-line strings, and no " // " inside a string, where any of these would matter.
#   cmake -DIN=<source> -DOUT=<site file> -P page_text_file.cmake
file(READ "${IN}" text)
string(REGEX REPLACE "\n[ \t]+" "\n" text "\n${text}")
string(REGEX REPLACE "\n//[^\n]*" "" text "${text}")
string(REGEX REPLACE "([,;{)]) +// [^\n]*" "\\1" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
string(REGEX REPLACE "^\n" "" text "${text}")
file(WRITE "${OUT}" "${text}")
