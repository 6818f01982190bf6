// SPDX-License-Identifier: MIT
#include "demo/scene.h"

#include "demo/effect_loop.h"
#include "demo/scene_state.h"

namespace intro {

void run_scene(Demo& demo) {
    // Every table of the scene is made here and given back before it returns; a run-time
    // error leaves through the error trap and the tables go with the state.
    SceneState scene;
    set_up_scene(demo, scene);
    while (run_frame(demo, scene)) {
    }
    release_scene(scene);
}

}  // namespace intro
