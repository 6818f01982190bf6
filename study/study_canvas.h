// SPDX-License-Identifier: MIT
// Study mode as a window draws it, into a picture of its own (never into screen
// memory): the frame as shown, the wire object's points over it, the timeline and a status
// line under it, and the panel beside it (palette, heat, music, clocks, and why the pixel
// under the pointer has its colour), each view with its caption; over it all, on F1 or ?,
// the list of the controls from their one table. One pixel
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
inline constexpr int study_status_rows = 126;  // the status lines, the notes and the prompt
inline constexpr int study_panel_x = 324;
inline constexpr int study_panel_width = 312;
inline constexpr int study_canvas_height = 400;
inline constexpr int study_bare_canvas_height = 240;  // the panel hidden
// The panel's palette grid: 16 x 16 entries of 5 x 5 pixels, under its caption.
inline constexpr int study_palette_y = 14;
inline constexpr int study_palette_cell = 5;

inline int study_canvas_width(bool panel_shown) {
    return panel_shown ? study_panel_x + study_panel_width : screen_width;
}

// The palette entry at canvas point (x, y), when it is over the panel's palette grid.
std::optional<int> palette_entry_at(int x, int y);

// The frame at canvas column x on the timeline (clamped to it), over the session's span.
long timeline_frame_at(const StudySession& session, int x);
inline bool on_timeline(int x, int y) {
    return x >= 0 && x < screen_width && y >= study_timeline_y - 1 &&
           y < study_timeline_y + study_timeline_height + 1;
}

// Where the canvas's pieces go in a window's output of `width` x `height` device pixels: the
// picture at its 4:3 shape as large as fits beside the panel (or alone), the timeline under
// it as wide as it, the status lines and the panel at a whole scale of the canvas.
struct CanvasRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};
struct StudyWindowLayout {
    int scale = 1;          // device pixels a canvas pixel, for the text
    CanvasRect picture;     // the screen's 320x200
    CanvasRect timeline;    // the canvas's timeline rows, stretched to the picture's width
    CanvasRect status;      // the canvas's rows under the timeline, at the scale
    CanvasRect panel;       // the canvas's panel, at the scale (empty when hidden)
    int canvas_height = 0;  // of the canvas laid out
};
StudyWindowLayout layout_study_window(int width, int height, bool panel_shown);
// The canvas point under device point (x, y), where it is over one of the pieces.
std::optional<std::pair<int, int>> canvas_point(const StudyWindowLayout& layout, int x, int y);

struct StudyCanvas {
    int width = 0;
    int height = study_canvas_height;
    std::vector<std::uint32_t> pixels;  // ARGB, row by row
};

// Draws the session into `canvas` (resized to fit); playing on, the picture alone, 320x200.
// `pointer`: the pointer's canvas point, when it is over the canvas. `progress`: a long
// seek's, in lines, shown under the status line in place of the hidden layers' names and the
// timeline's own lines (only its first line where the panel is hidden).
void draw_study_canvas(const StudySession& session, std::optional<std::pair<int, int>> pointer,
                       StudyCanvas& canvas, std::string_view progress = {});

}  // namespace intro
