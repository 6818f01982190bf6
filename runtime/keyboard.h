// SPDX-License-Identifier: MIT
// Reading keys without waiting.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace intro {

// Empty when no key waits; 1 character for a key with a character code; code 0 and the
// scan code for a key without one.
std::string read_key(Platform& platform);

// Bytes a..z become A..Z; every other byte stays (the scan code of a 2-byte key too).
std::string upper_case(std::string_view text);

}  // namespace intro
