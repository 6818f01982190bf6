// SPDX-License-Identifier: MIT
// Where the scene puts the face picture, 49 x 66: two copies side by side, ORed onto the
// black screen before the scene starts. Study mode's layers and colour trace find the faces
// by the same places.
#pragma once

namespace intro {

inline constexpr int face_width = 49;
inline constexpr int face_height = 66;
inline constexpr int face_left_x = 85;
inline constexpr int face_right_x = 185;
inline constexpr int face_y = 68;

}  // namespace intro
