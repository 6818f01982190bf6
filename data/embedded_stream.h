// SPDX-License-Identifier: MIT
// The program's data, carried inside it in the stream's reference layout: the master
// palette, the three pictures, the wire object and the music score.
#pragma once

#include <cstdint>
#include <span>

namespace intro {

std::span<const std::uint8_t> embedded_stream();

}  // namespace intro
