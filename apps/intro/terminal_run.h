// SPDX-License-Identifier: MIT
// intro in the terminal (--terminal): built in when the terminal host is, which defines
// INTRO_HAVE_TERMINAL for the program.
#pragma once

#include "apps/intro/intro_options.h"

namespace intro {

int run_intro_in_terminal(const IntroOptions& options);

}  // namespace intro
