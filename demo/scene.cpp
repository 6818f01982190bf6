#include "demo/scene.h"

namespace intro {

// Placeholder until the scene lands: the scene ends at once.
void run_scene(Demo&) {}

}  // namespace intro
