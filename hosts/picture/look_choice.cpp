// SPDX-License-Identifier: MIT
#include "hosts/picture/look_choice.h"

namespace intro {

// Turns the look a person asks for into its name and back, and names the look a picture really
// shows. Only the three exact lower-case names parse; other text, the empty string included, gives
// nullopt, so the caller picks the fallback.
std::optional<LookChoice> parse_look_choice(std::string_view name) {
    if (name == "crisp")
        return LookChoice::crisp;
    if (name == "sharp")
        return LookChoice::sharp;
    if (name == "crt")
        return LookChoice::crt;
    return std::nullopt;
}

std::string_view look_choice_name(LookChoice look) {
    switch (look) {
        case LookChoice::crisp:
            return "crisp";
        case LookChoice::sharp:
            return "sharp";
        // Leaves the switch so the return below also answers for a value outside the enum.
        case LookChoice::crt:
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
        case ShownLook::crt_full:
            break;
    }
    return "crt";
}

}  // namespace intro
