// SPDX-License-Identifier: MIT
// A sixel image drawn into the screen model's pixel layer: from the top-left corner of the
// cursor's cell (or of the screen, in sixel display mode), one image pixel a screen pixel.
#pragma once

#include <string_view>

#include "apps/terminal-fidelity/screen_model.h"

namespace intro::fidelity {

// `parameters`: the DCS parameters before 'q'; `data`: what follows it up to the ST.
void draw_sixel(ScreenModel& s, std::string_view parameters, std::string_view data);

// A sixel HLS colour (hue 0 is blue, 120 red, 240 green; lightness and saturation 0..100).
Rgb sixel_hls(int hue, int lightness, int saturation);

}  // namespace intro::fidelity
