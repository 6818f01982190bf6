// SPDX-License-Identifier: MIT
// The scroller: one line of text along the bottom of the screen, moving about 10
// characters per second of clock time and starting again after its end.
#pragma once

#include <string>

#include "demo/scene_state.h"
#include "graphics/graphics_kit.h"

namespace intro {

inline constexpr int scroll_text_length = 1226;
inline constexpr int scroll_window_length = 80;
inline constexpr int scroll_speed = 10;  // characters per second
inline constexpr int scroller_colour = 64;
inline constexpr int scroller_row = 187;

// The whole message with its lead-in and run-out of spaces.
std::string build_scroll_text();

// A tick step: the scroller falls due by 10 * elapsed characters.
void advance_scroll(SceneState& scene, float elapsed);

// Moves the window by the characters due, rounded, wraps it at the end of the text and
// draws it; whatever fraction was due is dropped.
void draw_scroller(GraphicsKit& kit, SceneState& scene);

}  // namespace intro
