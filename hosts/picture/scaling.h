// SPDX-License-Identifier: MIT
// The ways the picture is scaled to a display, and their names as the options and the
// settings file spell them:
//   sharp   every screen pixel the same size at any size: each device pixel takes the share
//           of each screen pixel it covers, so only the device pixels on a screen pixel's
//           edge blend, and never more than one of them across an edge (the default);
//   crisp   whole multiples of a screen pixel only, centred with black around: no blend at
//           all, the shape within a few hundredths of 4:3;
//   smooth  a linear blend across the whole picture, soft at any size.
#pragma once

#include <optional>
#include <string_view>

#include "hosts/picture/picture_rect.h"

namespace intro {

enum class Scaling { sharp, crisp, smooth };

inline constexpr Scaling scalings[] = {Scaling::sharp, Scaling::crisp, Scaling::smooth};

std::string_view scaling_name(Scaling scaling);
std::optional<Scaling> scaling_named(std::string_view name);
// The next one in the order above, after the last the first: what the scaling key does.
Scaling next_scaling(Scaling scaling);

// Where the picture goes in an output of `width` x `height` for `scaling`.
PictureRect scaled_rect(Scaling scaling, int width, int height);

}  // namespace intro
