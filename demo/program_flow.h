// SPDX-License-Identifier: MIT
// The program from start to end: the error trap, the display check, the palette and the
// three pictures prepared with the display blanked, the scene, and the closing screen.
#pragma once

#include <cstdint>
#include <span>

#include "demo/demo_state.h"
#include "platform/platform.h"

namespace intro {

// Runs the whole program on `platform` and returns its exit code (always 0).
int run_program(Platform& platform, std::span<const std::uint8_t> stream_image);
int run_program(Platform& platform);  // with the embedded stream

// The steps, for tests that run them on a Demo of their own.
void prepare_assets(Demo& demo);  // start-up steps 3..13, after a successful detect_vga
void show_closing_screen(Demo& demo);

}  // namespace intro
