// SPDX-License-Identifier: MIT
// The text mode's characters: code page 437, as every host shows the text screen and as the
// keyboard's typed characters become codes (key_table.h).
#pragma once

#include <cstdint>
#include <span>

namespace intro {

// The Unicode character shown for each code 0..255 (all in the first plane, 16 bits each). Codes 0
// and 255 show as a no-break space, so that a blank cell keeps its width; 1..31 and 127 are the
// screen's symbols.
std::span<const std::uint16_t, 256> code_page_characters();

// The code of a character that can be typed: 32..126 and the accented letters and symbols
// (128..175, 224..255); 0 for any other, the line drawing characters and the screen's
// symbols among them.
std::uint8_t typed_code_of_unicode(std::uint32_t code_point);

}  // namespace intro
