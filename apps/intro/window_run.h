// SPDX-License-Identifier: MIT
// intro in its desktop window: the settings file read, the window run, what the person
// changed in it saved.
#pragma once

#include "apps/intro/intro_options.h"

namespace intro {

int run_intro_in_window(const IntroOptions& options);

}  // namespace intro
