// SPDX-License-Identifier: MIT
#include "hosts/picture/scaling.h"

namespace intro {

// Names the scalings, finds one by its name, steps through them in a ring and picks the picture's
// rectangle.
std::string_view scaling_name(Scaling scaling) {
    switch (scaling) {
        case Scaling::sharp:
            return "sharp";
        case Scaling::crisp:
            return "crisp";
        case Scaling::smooth:
            return "smooth";
    }
    return "sharp";
}

std::optional<Scaling> scaling_named(std::string_view name) {
    // Searching with scaling_name keeps one spelling for both directions; a scaling missing from
    // scalings would have a name but never be found.
    for (const Scaling scaling : scalings) {
        if (scaling_name(scaling) == name)
            return scaling;
    }
    return std::nullopt;
}

Scaling next_scaling(Scaling scaling) {
    switch (scaling) {
        case Scaling::sharp:
            return Scaling::crisp;
        case Scaling::crisp:
            return Scaling::smooth;
        case Scaling::smooth:
            return Scaling::sharp;
    }
    return Scaling::sharp;
}

// Sharp and smooth share the largest 4:3 rectangle.
PictureRect scaled_rect(Scaling scaling, int width, int height) {
    return scaling == Scaling::crisp ? crisp_rect(width, height) : picture_rect(width, height);
}

}  // namespace intro
