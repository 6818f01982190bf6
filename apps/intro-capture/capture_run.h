// SPDX-License-Identifier: MIT
// intro-capture's run: the program on the headless host with the chosen outputs.
#pragma once

#include <atomic>

#include "apps/intro-capture/capture_options.h"
#include "capture/video_encoder.h"

namespace intro {

// Returns the process exit code: 0 done, 1 an output could not be written, 2 ffmpeg is
// needed and missing, 128 + the signal when `stop` (set by an end request to the signal's
// number, as EndSignals::latest_signal is) stopped it between two frames: the outputs not yet whole
// are then removed.
int run_capture(const CaptureOptions& options, const std::atomic<int>* stop = nullptr);

// The video's settings for `options.video`, as the capture gives them to the encoder.
VideoSettings video_settings_of(const CaptureOptions& options);

// A video's sound track for `options` (its from..frames, from the first frame written) as a
// WAV at `path`, by a run of its own. Throws OutputError.
void capture_video_sound(const CaptureOptions& options, const std::string& path);

}  // namespace intro
