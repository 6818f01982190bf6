// SPDX-License-Identifier: MIT
#include "hosts/picture/picture_look.h"

namespace intro {

// Maps the looks a person can choose to their names and back, and labels the look that is shown.
// The label "crt (light)" is no choice: parse_picture_look gives nullopt for it, as for every
// spelling but its three.
std::optional<PictureLook> parse_picture_look(std::string_view name) {
    if (name == "crisp")
        return PictureLook::crisp;
    if (name == "sharp")
        return PictureLook::sharp;
    if (name == "crt")
        return PictureLook::crt;
    return std::nullopt;
}

std::string_view picture_look_name(PictureLook look) {
    switch (look) {
        case PictureLook::crisp:
            return "crisp";
        case PictureLook::sharp:
            return "sharp";
        case PictureLook::crt:
            break;
    }
    return "crt";
}

std::string_view shown_look_name(ShownLook look) {
    switch (look) {
        case ShownLook::crisp:
            return "crisp";
        case ShownLook::sharp:
            return "sharp";
        case ShownLook::crt_light:
            return "crt (light)";
        // The full look has the same name as the choice.
        case ShownLook::crt_full:
            break;
    }
    return "crt";
}

}  // namespace intro
