// SPDX-License-Identifier: MIT
// intro: the program itself, in a window of its own (or, built without a desktop host, its
// closing screen only), with a GNU-style command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "apps/intro/intro_options.h"
#include "hosts/os/end_signals.h"
#include "hosts/os/standard_descriptors.h"
#include "hosts/os/system_info.h"

#if INTRO_HAVE_SDL
#include "apps/intro/window_run.h"
#else
#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#endif

#if INTRO_HAVE_TERMINAL
#include "apps/intro/terminal_run.h"
#endif

namespace {

// The intro itself, in the terminal, in a window or, built without a desktop host, as its
// closing screen only.
int run_intro(const intro::IntroOptions& options) {
    if (options.terminal) {
#if INTRO_HAVE_TERMINAL
        return intro::run_intro_in_terminal(options);
#else
        std::fputs("intro: --terminal is not available in this build\n", stderr);
        return 2;
#endif
    }
    // Started from Explorer: no console window stays open beside the intro's (after --help,
    // --version and any error, which that console shows).
    intro::leave_a_console_of_its_own();
#if INTRO_HAVE_SDL
    return intro::run_intro_in_window(options);
#else
    // Built without a desktop host: there is no display to be had, so only the closing
    // screen shows.
    intro::HeadlessOptions headless;
    headless.has_display = false;
    headless.write_console_to_stdout = true;
    intro::HeadlessHost host(headless);
    return intro::run_program(host);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // A closed standard output must not hand its number to the window's connection.
    const intro::ClosedDescriptors closed = intro::keep_standard_descriptors_open();
    const std::vector<std::string> arguments = intro::program_arguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    const intro::IntroParse parsed = intro::parse_intro_options(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "intro: %s\n", parsed.error.c_str());
        return 2;
    }
    const intro::IntroOptions& options = parsed.options;
    if (options.help || options.version) {
        // A reader that goes before all of the text was written is a failure to report with
        // exit code 1, as in intro-capture, not a signal that ends the program. (Only here:
        // while the scene runs, the hosts decide what SIGPIPE does.)
        intro::report_broken_pipes_as_errors();
        return intro::print_asked_text(
            "intro", options.help ? intro::intro_usage() : intro::intro_version_text(), closed);
    }
    // The hosts turn end requests (Ctrl-C, SIGTERM, SIGHUP, a console closed) into ESC while
    // they run, and give the handlers back when they go. A second request in the moment
    // between that and the exit would then kill the program after its closing screen, with
    // 130 or 143 in place of 0. This guard keeps the requests harmless until the process is
    // gone: std::exit ends it without unwinding main, so the guard is never taken down.
    intro::EndSignals end_requests_until_exit;
    std::exit(run_intro(options));
}
