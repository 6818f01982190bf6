// SPDX-License-Identifier: MIT
#include "data/embedded_stream.h"

namespace intro {
namespace {

// Laid out from data/sources/ by make-stream (the target regenerate-stream).
constexpr std::uint8_t stream_image[] = {
#include "data/embedded_stream_image.inc"
};

}  // namespace

std::span<const std::uint8_t> embedded_stream() {
    return stream_image;
}

}  // namespace intro
