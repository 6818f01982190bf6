// SPDX-License-Identifier: MIT
// round_to_int for a value held in a single, without the extended-precision library calls:
// the edge burner rounds two singles for every cell it burns. Same results, same
// "Overflow": nearest integer, halves to even, -32768..32767.
#pragma once

#include <cstdint>

#include "runtime/runtime_error.h"

namespace intro {

inline std::int16_t round_single_to_int(float x) {
    // -32768.5 rounds to the even -32768; 32767.5 to 32768, out of range. NaN fails too.
    if (!(x >= -32768.5f && x < 32767.5f))
        raise_error(ErrorCode::overflow);
    const int whole = static_cast<int>(x);  // toward zero, independent of the rounding mode
    const float fraction = x - static_cast<float>(whole);  // exact
    const bool odd = (whole & 1) != 0;
    // Without branches: the halves of a burnt line alternate as the data dictates.
    const int up = (fraction > 0.5f) | ((fraction == 0.5f) & odd);
    const int down = (fraction < -0.5f) | ((fraction == -0.5f) & odd);
    return static_cast<std::int16_t>(whole + up - down);
}

}  // namespace intro
