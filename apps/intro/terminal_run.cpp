#include "apps/intro/terminal_run.h"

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
    terminal.sound = !options.no_sound;
    return run_in_terminal(terminal, [](Platform& host) { return run_program(host); });
}

}  // namespace intro
