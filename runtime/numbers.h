// SPDX-License-Identifier: MIT
// The numeric model: 16-bit integers that wrap, singles in every variable, extended
// precision (long double, the 80-bit format on x86-64) inside expressions.
#pragma once

#include <cstdint>

namespace intro {

// Integer arithmetic wraps modulo 65536 without error.
inline std::int16_t wrap16(long value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Nearest integer, halves to even; "Overflow" (error 6) outside -32768..32767.
std::int16_t round_to_int(long double x);

// Greatest whole number not above x, still a real.
long double floor_real(long double x);

}  // namespace intro
