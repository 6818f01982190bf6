// SPDX-License-Identifier: MIT
#include "study/study_controls.h"

#include "study/study_machine.h"

namespace intro {

namespace {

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

std::optional<StudyAction> study_action_of_key(std::string_view key) {
    for (const StudyControl& control : study_controls)
        if (same_key(control.key, key) || (!control.also.empty() && same_key(control.also, key)))
            return control.action;
    return std::nullopt;
}

std::string study_keys_text(const StudyControl& control) {
    std::string text(control.key);
    if (!control.also.empty())
        text += " or " + std::string(control.also);
    return text;
}

std::optional<Layer> layer_of_action(StudyAction action) {
    const int first = static_cast<int>(StudyAction::layer_cube);
    const int offset = static_cast<int>(action) - first;
    if (offset < 0 || offset >= layer_count)
        return std::nullopt;
    return static_cast<Layer>(offset);
}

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
