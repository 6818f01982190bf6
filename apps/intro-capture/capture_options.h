// SPDX-License-Identifier: MIT
// The command line of intro-capture: one table of options, which drives the parser, --help,
// the manual page and the docs test alike.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apps/command-line/command_line.h"
#include "capture/video_encoder.h"
#include "hosts/picture/look_choice.h"
#include "platform/platform.h"
#include "sound/sound_settings.h"

namespace intro {

inline constexpr long max_frames = 100000000;
inline constexpr int max_scale = 10;

// What --preset chose: a lossless master with its manifest, or a video for video sites.
enum class CapturePreset { none, archive, upload };

struct CaptureOptions {
    long frames = 350;  // frames of the scene run (ten seconds)
    long from = 1;      // the first frame written; the frames before it run unwritten
    TimeOfDay start{12, 0, 0, 0};
    std::string dump_frames;              // raw screen + palette per frame
    std::string dump_notes;               // one line per queue entry taken
    std::string dump_stream;              // the embedded stream, then exit
    std::string dump_rgb;                 // the pictures as RGB, at their size and look
    std::string png_dir;                  // one PNG per frame
    std::string wav;                      // the speaker's sound
    std::string video;                    // .mp4 or .mkv through ffmpeg
    std::string poster;                   // one frame as a PNG, 320x200: a player's still
    long poster_frame = 1;                // the poster's frame (--at)
    std::string preview;                  // frames F..N as an animated WebP
    SoundSettings sound;                  // WAV and video: the speaker's voice and volume
    int scale = 1;                        // PNG and video: each pixel as scale x scale
    bool aspect = false;                  // PNG and video: 4:3, 240 rows for the screen's 200
    LookChoice look = LookChoice::crisp;  // PNG and video: the screen's pixels or a CRT's
    int crf = default_crf;                // H.264 quality
    bool lossless = false;                // FFV1 in .mkv
    CapturePreset preset = CapturePreset::none;
    std::string manifest;                   // --preset archive: the manifest, beside the video
    std::string verify;                     // a manifest to check its master against
    std::vector<std::string> command_line;  // as given, the program's name first
    bool quiet = false;                     // no progress line
    bool help = false;
    bool version = false;

    bool writes_files() const {
        return !dump_frames.empty() || !dump_rgb.empty() || !dump_notes.empty() ||
               !png_dir.empty() || !wav.empty() || !video.empty() || !poster.empty() ||
               !preview.empty() || !manifest.empty();
    }
};

struct CaptureParse {
    bool ok = false;
    std::string error;  // one line: what is wrong, and where to look
    CaptureOptions options;
};

// The command-line kit's reading (apps/command-line/command_line.h), as intro's: --opt=value,
// unique prefixes, the same error lines. A repeated option takes its last value.
CaptureParse parse_capture_options(const std::vector<std::string_view>& args);
// --help, from the option table.
std::string capture_usage();
// --version: "intro-capture (Grumflax 64k intro) VERSION", as intro's.
std::string capture_version_text();
std::span<const OptionSpec> capture_option_table();

// Frames for `seconds` of scene, a whole or decimal number of seconds ("7", "2.5"), rounded
// up to whole frames: ceil(seconds * 35). False when the text is no such number or the
// frames would be more than max_frames.
bool frames_for_seconds(std::string_view seconds, long& frames);

}  // namespace intro
