// SPDX-License-Identifier: MIT
// Fuzz target of intro-capture's command line: any arguments (NUL-separated, see
// fuzz_args.h).
//
// Beyond the sanitizers' findings: a refusal always says why, in one line; what is accepted
// is a run the capture can make: a frame count up to max_frames, a first frame from 1 and
// not after the last when given, the scale (1..max_scale), quality and volume in their
// ranges, a video only as .mp4 or .mkv (in any case) and with a frame, lossless only into
// .mkv, and the CRT look only at a size with 400 scanlines' worth of rows.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/intro-capture/capture_options.h"
#include "fuzz/fuzz_args.h"

namespace {

// The file name's ending in small letters: a video's is .mp4 or .mkv in any case.
std::string ending_of(std::string_view path) {
    std::string ending(path.substr(path.size() < 4 ? 0 : path.size() - 4));
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using intro::fuzz::check;
    const std::vector<std::string_view> args = intro::fuzz::arguments_of(data, size);
    const intro::CaptureParse parse = intro::parse_capture_options(args);
    if (!parse.ok) {
        check(!parse.error.empty());
        check(intro::fuzz::one_line_unless_quoted(parse.error, args));
        return 0;
    }
    const intro::CaptureOptions& o = parse.options;
    check(o.frames >= 0 && o.frames <= intro::max_frames);
    check(o.from >= 1 && o.from <= intro::max_frames);
    check(o.scale >= 1 && o.scale <= intro::max_scale);
    check(o.crf >= 0 && o.crf <= 51);
    check(o.sound.volume >= intro::min_volume && o.sound.volume <= intro::max_volume);
    const std::string video = ending_of(o.video);
    if (!o.video.empty()) {
        check(video == ".mp4" || video == ".mkv");
        check(o.frames >= 1);
    }
    check(!o.lossless || video == ".mkv");
    check(o.look != intro::LookChoice::crt ||
          intro::shown_look(o.look, (o.aspect ? 240 : intro::screen_height) * o.scale) !=
              intro::ShownLook::sharp);
    check(intro::fuzz::is_time_of_day(o.start));
    return 0;
}
