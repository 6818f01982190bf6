// SPDX-License-Identifier: MIT
// The scene: set-up, then frames until ESC, then release of the scene's tables. Its loop's
// parts (the set-up, one frame, the clock-gated tick and the release) are here too: run_scene
// strings them together; tests and benchmarks run them one by one.
#pragma once

#include "demo/demo_state.h"
#include "demo/scene_state.h"

namespace intro {

inline constexpr float tick_interval = 0.1f;  // a tick falls due after more than this
inline constexpr long double seconds_per_day = 86400;
inline constexpr int escape_code = 27;

// Draws the faces, builds the scroll text, places the stars, prepares the fire cube (the
// stream's cursor then stands on the first string of the score) and reads the clock.
void set_up_scene(Demo& demo, SceneState& scene);

// One frame, in its order. False when ESC was read: the rest of that frame is not run and
// the frame does not count as finished.
bool run_frame(Demo& demo, SceneState& scene);

// Frame step 6: runs the tick when more than 0.1 s of clock time have passed since the
// last one. Past midnight the clock's small readings count as a day later, so the tick
// keeps its pace.
void tick_if_due(Demo& demo, SceneState& scene);

// Releases every table and string of the scene.
void release_scene(SceneState& scene);

// The whole scene, from its set-up to its release.
void run_scene(Demo& demo);

}  // namespace intro
