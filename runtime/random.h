// SPDX-License-Identifier: MIT
// The 24-bit linear congruential generator the stars are placed with.
#pragma once

#include <cstdint>

namespace intro {

struct RandomState {
    std::uint32_t seed = 327680;  // 0x50000 at program start
};

// seed = (seed * 0xFD43FD + 0xC39EC3) mod 2^24; returns seed / 2^24.
float random_unit(RandomState& random);

// Replaces bits 8..23 of the seed by the XOR of the two upper 16-bit words of x widened
// to a double.
void seed_random(RandomState& random, float x);

}  // namespace intro
