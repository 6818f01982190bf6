// intro-capture's run: the program on the headless host with the chosen outputs.
#pragma once

#include <csignal>

#include "apps/intro-capture/capture_options.h"

namespace intro {

// Returns the process exit code: 0 done, 1 an output could not be written, 2 ffmpeg is
// needed and missing, 128 + the signal when `stop` (set by a signal handler to the signal's
// number) stopped it between two frames: the outputs not yet whole are then removed.
int run_capture(const CaptureOptions& options, const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace intro
