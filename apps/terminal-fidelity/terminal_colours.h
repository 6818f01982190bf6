// SPDX-License-Identifier: MIT
// The colours of the screen model: xterm's 256-colour table, and the graphic rendition
// (SGR) that sets the pen's colours and reverse video.
#pragma once

#include <vector>

#include "apps/terminal-fidelity/screen_model.h"

namespace intro::fidelity {

// One parameter of a control sequence with its colon-separated sub-parameters; -1 for one
// left out.
using Parameter = std::vector<int>;

// xterm's colour of index 0..255: the 16 ANSI colours, the 6x6x6 cube and the grey ramp.
// Written here again on purpose, apart from the terminal host's (hosts/terminal/
// cell_colours.h): the tool measures the host from outside, so a fault in the host's table
// must not be repeated by the measure.
Rgb xterm_colour(int index);

// SGR: 0, 7 and 27, 30-37, 90-97, 40-47, 100-107, 39, 49, and 38 and 48 with 5;n or
// 2;r;g;b in either the semicolon or the colon form; the rest leaves the colours as they are.
void select_graphic_rendition(ScreenModel& s, const std::vector<Parameter>& p);

}  // namespace intro::fidelity
