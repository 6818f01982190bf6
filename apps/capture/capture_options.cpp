/*
 * Turns the words of a command line into a CaptureOptions, or into one line saying what is wrong.
 * The parser goes through the words once, left to right, and the first bad one ends it. The number
 * and time helpers write their output just when the whole text is valid, so a default is not half
 * replaced. The usage text is written by hand, so a change to the options has to be made there as
 * well as in the parser.
 */
#include "apps/capture/capture_options.h"

#include <charconv>
#include <cstdio>

namespace intro {

namespace {

// from_chars skips no blanks and stops at the first character that does not fit, so the end check
// turns away "12x"; empty text comes back as an error.
bool parse_long(std::string_view text, long min, long max, long& out) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (value < min || value > max)
        return false;
    out = value;
    return true;
}

// HH:MM:SS.hh, each field two digits.
bool parse_time_of_day(std::string_view text, TimeOfDay& out) {
    // The length test runs first, so the indexes here and the substrings below stay inside the
    // text.
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.')
        return false;
    long h = 0, m = 0, s = 0, c = 0;
    if (!parse_long(text.substr(0, 2), 0, 23, h) || !parse_long(text.substr(3, 2), 0, 59, m) ||
        !parse_long(text.substr(6, 2), 0, 59, s) || !parse_long(text.substr(9, 2), 0, 99, c)) {
        return false;
    }
    out = TimeOfDay{static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                    static_cast<int>(c)};
    return true;
}

}  // namespace

std::string capture_usage() {
    return "usage: intro-capture [options]\n"
           "Runs the intro on a headless host in virtual time: every frame 2/70 s, the same\n"
           "to the byte on every machine. After the last frame ESC ends the scene and the\n"
           "closing screen is printed.\n"
           "\n"
           "  --frames N             frames of the scene to run (default 350, ten seconds)\n"
           "  --start HH:MM:SS.hh    time of day at start (default 12:00:00.00)\n"
           "  --dump-frames FILE     per frame: 64000 screen bytes, then 768 palette bytes\n"
           "  --dump-notes FILE      one line per music entry taken: tick kind duration divisor\n"
           "  --dump-stream FILE     write the embedded data stream and exit\n"
           "  --png DIR              each frame as DIR/frame-000001.png ...\n"
           "  --wav FILE             the speaker's sound, 48 kHz mono 16-bit\n"
           "  --help                 this text\n";
}

CaptureParse parse_capture_options(const std::vector<std::string_view>& args) {
    CaptureParse result;
    CaptureOptions& o = result.options;
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next word as the value and moves i past it, so the loop does not read it as an
        // option. What the word looks like does not matter: "--png --wav" names a directory
        // "--wav".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad word behind --help still makes the whole line
            // fail.
            o.help = true;
        } else if (arg == "--frames") {
            if (!value(v))
                return fail("--frames needs a number of frames");
            if (!parse_long(v, 0, 100000000, o.frames)) {
                return fail("--frames: not a frame count: " + std::string(v));
            }
        } else if (arg == "--start") {
            if (!value(v))
                return fail("--start needs a time of day HH:MM:SS.hh");
            if (!parse_time_of_day(v, o.start)) {
                return fail("--start: not a time of day HH:MM:SS.hh: " + std::string(v));
            }
        } else if (arg == "--dump-frames" || arg == "--dump-notes" || arg == "--dump-stream" ||
                   arg == "--png" || arg == "--wav") {
            // An empty path is refused because an empty string in the options means the output is
            // not wanted.
            if (!value(v) || v.empty())
                return fail(std::string(arg) + " needs a path");
            // A repeated option overwrites the earlier path, so the last one counts.
            std::string& target = arg == "--dump-frames"   ? o.dump_frames
                                  : arg == "--dump-notes"  ? o.dump_notes
                                  : arg == "--dump-stream" ? o.dump_stream
                                  : arg == "--png"         ? o.png_dir
                                                           : o.wav;
            target = std::string(v);
        } else {
            return fail("unknown option: " + std::string(arg) + " (see --help)");
        }
    }
    result.ok = true;
    return result;
}

}  // namespace intro
