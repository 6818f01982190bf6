// SPDX-License-Identifier: MIT
#include "study/study_controls.h"

#include "hosts/common/pc_scan_codes.h"
#include "study/study_machine.h"

namespace intro {

namespace {

// Links key presses, key names and study actions. A key event is turned into a name, a name is
// looked up in the study_controls table to find its action, and an action can then be turned into
// a layer or a signed count of frames. Names are compared without regard to ASCII case, and no
// state is kept between calls.
bool same_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

// The first match in table order wins. An empty `also` is skipped, since otherwise an empty name
// would match a control that has no second key.
std::optional<StudyAction> study_action_of_key(std::string_view key) {
    for (const StudyControl& control : study_controls)
        if (same_key(control.key, key) || (!control.also.empty() && same_key(control.also, key)))
            return control.action;
    return std::nullopt;
}

std::optional<std::string> study_key_name(const Key& key) {
    namespace usage = usb_keys;
    // With no character code the key is told by its scan code; a scan of 0 matches nothing.
    if (key.code == 0) {
        struct Named {
            int usb_usage;
            const char* name;
        };
        static constexpr Named named[] = {
            {usage::left, "Left"}, {usage::right, "Right"},    {usage::up, "Up"},
            {usage::down, "Down"}, {usage::page_up, "PageUp"}, {usage::page_down, "PageDown"},
            {usage::home, "Home"}, {usage::f1, "F1"},          {usage::f5, "F5"},
        };
        for (const Named& n : named)
            if (key.scan != 0 && key.scan == pc_scan_code_of_usb_usage(n.usb_usage)) {
                // Shift and an arrow moves the probe.
                const bool arrow = n.usb_usage == usage::left || n.usb_usage == usage::right ||
                                   n.usb_usage == usage::up || n.usb_usage == usage::down;
                // Shift changes the name of the arrows only: shifted Home is still "Home".
                return std::string(key.shifted && arrow ? "Shift+" : "") + n.name;
            }
        return std::nullopt;
    }
    switch (key.code) {
        case ' ':
            return std::string("Space");
        case '\t':
            return std::string("Tab");
        case '\r':
        case '\n':
            return std::string("Enter");
        case 8:
        case 127:
            return std::string("Backspace");
        case 27:
            return std::string("Escape");
        default:
            break;
    }
    // Letters are named in upper case, so 'q' and 'Q' both give "Q"; other printable characters
    // stand for themselves.
    if (key.code > ' ' && key.code < 127) {
        const char c = static_cast<char>(key.code);
        return std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return std::nullopt;
}

std::string study_keys_text(const StudyControl& control) {
    std::string text(control.key);
    if (!control.also.empty())
        text += " or " + std::string(control.also);
    return text;
}

// This needs the layer actions to be consecutive from layer_cube and in the order of Layer:
// layer_cube has offset 0 and gives Layer 0. Reordering either enum alone would pick wrong layers.
std::optional<Layer> layer_of_action(StudyAction action) {
    const int first = static_cast<int>(StudyAction::layer_cube);
    const int offset = static_cast<int>(action) - first;
    if (offset < 0 || offset >= layer_count)
        return std::nullopt;
    return static_cast<Layer>(offset);
}

// Negative is backwards; 0 means the action is not a step in time.
long frames_of_action(StudyAction action) {
    switch (action) {
        case StudyAction::frame_back:
            return -1;
        case StudyAction::frame_forward:
            return 1;
        case StudyAction::second_back:
            return -study_frames_per_second;
        case StudyAction::second_forward:
            return study_frames_per_second;
        case StudyAction::ten_seconds_back:
            return -10 * study_frames_per_second;
        case StudyAction::ten_seconds_forward:
            return 10 * study_frames_per_second;
        default:
            return 0;
    }
}

}  // namespace intro
