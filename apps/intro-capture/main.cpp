// intro-capture: the intro on the headless host, in virtual time, with its frames, sound,
// video and notes written to files.
#include <signal.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "apps/capture/capture_options.h"
#include "apps/capture/capture_run.h"
#include "platform/terminal/standard_descriptors.h"

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard output must not hand its number to an
    // output file, which would then receive the closing screen.
    intro::keep_standard_descriptors_open();
    // A closed pipe (ffmpeg gone, standard output closed) is an error to report, not a
    // reason to die.
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const intro::CaptureParse parsed = intro::parse_capture_options(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "intro-capture: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(intro::capture_usage().c_str(), stdout);
        return 0;
    }
    return intro::run_capture(parsed.options);
}
