// SPDX-License-Identifier: MIT
#include "apps/intro/terminal_run.h"

#include "apps/intro/settings_file.h"
#include "demo/program_flow.h"
#include "hosts/terminal/run_in_terminal.h"

namespace intro {

namespace {

TerminalPicture picture_of(TerminalDrawing drawing) {
    switch (drawing) {
        case TerminalDrawing::symbols:
            return TerminalPicture::symbols;
        case TerminalDrawing::sixel:
            return TerminalPicture::sixel;
        case TerminalDrawing::kitty:
            return TerminalPicture::kitty;
        default:
            return TerminalPicture::automatic;
    }
}

TerminalColours colours_of(const std::optional<TerminalColors>& colors) {
    if (!colors)
        return TerminalColours::automatic;
    switch (*colors) {
        case TerminalColors::colors_256:
            return TerminalColours::colours_256;
        case TerminalColors::colors_16:
            return TerminalColours::colours_16;
        default:
            return TerminalColours::full;
    }
}

}  // namespace

int run_intro_in_terminal(const IntroOptions& options) {
    TerminalHostOptions terminal;
    terminal.picture = picture_of(options.terminal.value_or(TerminalDrawing::automatic));
    terminal.colours = colours_of(options.colors);
    terminal.no_sound = options.no_sound;
    // The voice, volume and mute the command line gives. The terminal's sound keys change
    // them for this run only: the settings file is left alone.
    terminal.sound = settings_for_run(IntroSettings{}, options).sound;
    return run_in_terminal(terminal, [](Platform& host) { return run_program(host); });
}

}  // namespace intro
