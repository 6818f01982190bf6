// SPDX-License-Identifier: MIT
#include "apps/intro/terminal_run.h"

#include "apps/intro/settings_file.h"
#include "demo/program_flow.h"
#include "hosts/terminal/run_in_terminal.h"

namespace intro {

int run_intro_in_terminal(const IntroOptions& options) {
    TerminalHostOptions terminal;
    terminal.picture = options.terminal.value_or(TerminalPicture::automatic);
    terminal.colours = options.colors.value_or(TerminalColours::automatic);
    terminal.no_sound = options.no_sound;
    // The voice, volume and mute the command line gives. The terminal's sound keys change
    // them for this run only: the settings file is left alone.
    terminal.sound = settings_for_run(IntroSettings{}, options).sound;
    return run_in_terminal(terminal, [](Platform& host) { return run_program(host); });
}

}  // namespace intro
