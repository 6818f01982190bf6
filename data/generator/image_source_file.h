// SPDX-License-Identifier: MIT
// The C++ text of the embedded stream image: the bytes of the reference layout as the body of
// an array initialiser, 16 to a line, each block starting on a line of its own under a
// comment that names it, so that a change to the sources shows in the blocks it touches.
#pragma once

#include <span>
#include <string>

#include "data/generator/stream_image.h"

namespace intro {

std::string image_source_file(std::span<const StreamBlock> blocks);

}  // namespace intro
