// SPDX-License-Identifier: MIT
// Kitty graphics commands read into the screen model: images sent whole or in chunks (raw
// RGB or RGBA, PNG, zlib-compressed or not, in base64), placed at the cursor over c x r
// cells, edited in place (frames edited over the first one), and deleted.
#pragma once

#include <string>
#include <string_view>

#include "apps/terminal-fidelity/screen_model.h"

namespace intro::fidelity {

// One command: what follows the 'G' of the APC up to its ST.
void kitty_command(ScreenModel& s, std::string_view command);

}  // namespace intro::fidelity
