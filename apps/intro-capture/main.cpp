// intro-capture: the intro on the headless host, in virtual time, with its frames, sound,
// video and notes written to files.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "apps/intro-capture/capture_options.h"
#include "apps/intro-capture/capture_run.h"
#include "hosts/os/standard_descriptors.h"

namespace {

// Set by Ctrl-C, SIGTERM or SIGHUP: the capture stops at the next frame and removes what
// it had not finished.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void ask_to_stop(int signal_number) {
    stop_signal = signal_number;
}

}  // namespace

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
    struct sigaction stop {};
    stop.sa_handler = ask_to_stop;
    sigemptyset(&stop.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal_number, &stop, nullptr);
    return intro::run_capture(parsed.options, &stop_signal);
}
