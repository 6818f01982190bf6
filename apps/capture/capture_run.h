// intro-capture's run: the program on the headless host with the chosen outputs.
#pragma once

#include "apps/capture/capture_options.h"

namespace intro {

// Returns the process exit code: 0 done, 1 an output could not be written, 2 ffmpeg is
// needed and missing.
int run_capture(const CaptureOptions& options);

}  // namespace intro
