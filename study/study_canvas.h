// SPDX-License-Identifier: MIT
// Study mode as a window draws it, into a picture of its own (never into screen
// memory): the frame as shown, the wire object's points over it, the timeline and a status
// line under it, and the panel beside it (palette, heat, music, clocks, pointer). One pixel
// of the canvas is one pixel of the screen; the window scales the canvas as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "study/study_session.h"

namespace intro {

inline constexpr int study_picture_x = 0;
inline constexpr int study_timeline_y = 202;
inline constexpr int study_timeline_height = 10;
inline constexpr int study_status_y = 214;
inline constexpr int study_panel_x = 324;
inline constexpr int study_panel_width = 312;
inline constexpr int study_canvas_height = 240;

inline int study_canvas_width(bool panel_shown) {
    return panel_shown ? study_panel_x + study_panel_width : screen_width;
}

// The frame at canvas column x on the timeline (clamped to it), over the session's span.
long timeline_frame_at(const StudySession& session, int x);
inline bool on_timeline(int x, int y) {
    return x >= 0 && x < screen_width && y >= study_timeline_y - 1 &&
           y < study_timeline_y + study_timeline_height + 1;
}

struct StudyCanvas {
    int width = 0;
    int height = study_canvas_height;
    std::vector<std::uint32_t> pixels;  // ARGB, row by row
};

// Draws the session into `canvas` (resized to fit). `pointer`: the pointer's canvas point,
// when it is over the canvas. `note`: a line for the person (a long seek's progress, a save
// that failed), shown under the status line in place of the hidden layers' names.
void draw_study_canvas(const StudySession& session, std::optional<std::pair<int, int>> pointer,
                       StudyCanvas& canvas, std::string_view note = {});

}  // namespace intro
