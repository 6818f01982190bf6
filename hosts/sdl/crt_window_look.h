// SPDX-License-Identifier: MIT
// The VGA monitor's look in the window: a look of the presenter (picture_look.h) that draws
// itself with the shared shader (crt_look_gl.h) where the picture has rows enough for 400
// scanlines, and is the sharp picture where it has not, chosen again at every draw, so that
// it follows the window as it is resized and the display it moves to. Where the context
// cannot run the shader (OpenGL older than 3.3) it is the sharp picture too, and says so
// once on standard error.
#pragma once

#include "hosts/sdl/picture_look.h"

namespace intro {

PictureLook crt_window_look();

}  // namespace intro
