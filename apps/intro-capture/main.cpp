// SPDX-License-Identifier: MIT
// intro-capture: the intro on the headless host, in virtual time, with its frames, sound,
// video and notes written to files.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "apps/intro-capture/capture_options.h"
#include "apps/intro-capture/capture_run.h"
#include "apps/intro-capture/output_paths.h"
#include "hosts/os/end_signals.h"
#include "hosts/os/standard_descriptors.h"
#include "hosts/os/system_info.h"

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard output must not hand its number to an
    // output file, which would then receive the closing screen.
    const intro::ClosedDescriptors closed = intro::keep_standard_descriptors_open();
    // A closed pipe (ffmpeg gone, standard output closed) is an error to report, not a
    // reason to die.
    intro::report_broken_pipes_as_errors();
    const std::vector<std::string> arguments = intro::program_arguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    const intro::CaptureParse parsed = intro::parse_capture_options(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "intro-capture: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help || parsed.options.version) {
        return intro::print_asked_text(
            "intro-capture",
            parsed.options.help ? intro::capture_usage() : intro::capture_version_text(), closed);
    }
    if (const std::string shared = intro::outputs_sharing_a_file(parsed.options); !shared.empty()) {
        std::fprintf(stderr, "intro-capture: %s\n", shared.c_str());
        return 2;
    }
    if (closed.output && intro::an_output_names_descriptor(parsed.options, 1)) {
        std::fputs("intro-capture: an output names standard output, which is closed\n", stderr);
        return 1;
    }
    // Ctrl-C and the other end requests stop the capture at the next frame; what it had not
    // finished is removed.
    const intro::EndSignals end_requests;
    return intro::run_capture(parsed.options, &end_requests.latest_signal());
}
