// SPDX-License-Identifier: MIT
// Study mode's controls, one table for every host: the key (by a name each host gets from
// its own key events), the action and what it does. They are host keys: none of them ever
// reaches the program's key buffer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key.h"
#include "study/study_layers.h"

namespace intro {

enum class StudyAction {
    enter_or_leave,
    play_or_pause,
    frame_back,
    frame_forward,
    second_back,
    second_forward,
    ten_seconds_back,
    ten_seconds_forward,
    to_start,
    slower,
    faster,
    panel,
    save_frame,
    show_every_layer,
    layer_cube,
    layer_heat,
    layer_faces,
    layer_stars,
    layer_logos,
    layer_scroller,
    layer_pulse,
    // Added after the first table: the page numbers the actions in this order.
    help,
    play_backwards,
    play_forwards,
    loop_start,
    loop_end,
    loop_clear,
    bookmark,
    next_bookmark,
    previous_bookmark,
    go_to_typed,
    probe_left,
    probe_right,
    probe_up,
    probe_down,
    stop_seek,
    range_out,
    range_video,
    difference,
    split,
};

struct StudyControl {
    std::string_view key;  // "Space", "Left", "PageUp", "F5", "1", "S" ...
    StudyAction action;
    std::string_view what;
    std::string_view also = {};  // a second key for the same action, as video players have
};

inline constexpr std::array<StudyControl, 40> study_controls{{
    {"F5", StudyAction::enter_or_leave,
     "enter study mode, or leave it: the run plays on from the frame shown"},
    {"Space", StudyAction::play_or_pause, "pause and play", "K"},
    {"J", StudyAction::play_backwards, "play backwards"},
    {"L", StudyAction::play_forwards, "play forwards"},
    {"Left", StudyAction::frame_back, "one frame back", ","},
    {"Right", StudyAction::frame_forward, "one frame forward", "."},
    {"Down", StudyAction::second_back, "one second back"},
    {"Up", StudyAction::second_forward, "one second forward"},
    {"PageDown", StudyAction::ten_seconds_back, "ten seconds back"},
    {"PageUp", StudyAction::ten_seconds_forward, "ten seconds forward"},
    {"Home", StudyAction::to_start, "to the start"},
    {"G", StudyAction::go_to_typed, "go to a frame or a time of day, typed (Enter goes)"},
    {"[", StudyAction::slower, "slower: 8, 4, 2, 1, 1/2, 1/4, 1/8"},
    {"]", StudyAction::faster, "faster: 1/8, 1/4, 1/2, 1, 2, 4, 8"},
    {"A", StudyAction::loop_start, "the A-B loop starts at the frame shown"},
    {"B", StudyAction::loop_end, "the A-B loop ends at the frame shown"},
    {"X", StudyAction::loop_clear, "no A-B loop"},
    {"E", StudyAction::range_out, "save the A-B loop's frames as PNGs, or stop saving them"},
    {"V", StudyAction::range_video,
     "save the A-B loop as a video with its sound (needs ffmpeg), or stop making it"},
    {"M", StudyAction::bookmark, "bookmark the frame shown, or remove its bookmark"},
    {"N", StudyAction::next_bookmark, "to the next bookmark"},
    {"P", StudyAction::previous_bookmark, "to the previous bookmark"},
    {"Tab", StudyAction::panel, "show or hide the study panel"},
    {"S", StudyAction::save_frame, "save the shown frame as a PNG and print its capture command"},
    {"D", StudyAction::difference, "show what changed since the previous frame, by effect"},
    {"C", StudyAction::split, "the frame crisp and CRT side by side (drag the line), or not"},
    {"0", StudyAction::show_every_layer, "show every layer again"},
    {"1", StudyAction::layer_cube, "hide or show the cube"},
    {"2", StudyAction::layer_heat, "hide or show the heat grid"},
    {"3", StudyAction::layer_faces, "hide or show the faces"},
    {"4", StudyAction::layer_stars, "hide or show the stars"},
    {"5", StudyAction::layer_logos, "hide or show the logos"},
    {"6", StudyAction::layer_scroller, "hide or show the scroller"},
    {"7", StudyAction::layer_pulse, "hide or show the palette pulse"},
    {"Shift+Left", StudyAction::probe_left, "the probe a pixel left (a click or a tap sets it)"},
    {"Shift+Right", StudyAction::probe_right, "the probe a pixel right"},
    {"Shift+Up", StudyAction::probe_up, "the probe a pixel up"},
    {"Shift+Down", StudyAction::probe_down, "the probe a pixel down"},
    {"F1", StudyAction::help, "show or hide this list of the controls", "?"},
    {"Backspace", StudyAction::stop_seek, "stop a long seek and stay at the frame shown before it"},
}};

// The keys of a control as the help and the guide write them: "Left or ,".
std::string study_keys_text(const StudyControl& control);

// The action of the key named `key` (letters in either case), if it has one.
std::optional<StudyAction> study_action_of_key(std::string_view key);

// The table's name of a key as the keyboard buffer holds it (a character, or a scan code
// for the keys without one), for a host that reads keys so (the terminal): "Left", "F5",
// "Space", "S", "?" ... None for a key the table has no name for. Enter, Backspace and
// Escape are named too, for typing a place.
std::optional<std::string> study_key_name(const Key& key);

// The layer an action hides or shows, if it is one of the layer keys.
std::optional<Layer> layer_of_action(StudyAction action);

// The frames an action moves by (0 for the others); to_start is handled by the caller.
long frames_of_action(StudyAction action);

}  // namespace intro
