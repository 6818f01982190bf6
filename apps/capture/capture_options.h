// The command line of intro-capture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace intro {

struct CaptureOptions {
    long frames = 350;  // ten seconds of scene
    TimeOfDay start{12, 0, 0, 0};
    std::string dump_frames;  // raw screen + palette per frame
    std::string dump_notes;   // one line per queue entry taken
    std::string dump_stream;  // the embedded stream, then exit
    std::string png_dir;      // one PNG per frame
    std::string wav;          // the speaker's sound
    bool help = false;
};

struct CaptureParse {
    bool ok = false;
    std::string error;  // one line saying what is wrong
    CaptureOptions options;
};

CaptureParse parse_capture_options(const std::vector<std::string_view>& args);
std::string capture_usage();

}  // namespace intro
