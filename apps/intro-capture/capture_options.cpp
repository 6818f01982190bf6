// SPDX-License-Identifier: MIT
#include "apps/intro-capture/capture_options.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "apps/intro-capture/video_encoder.h"

namespace intro {

namespace {

bool parse_long(std::string_view text, long min, long max, long& out) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    if (value < min || value > max)
        return false;
    out = value;
    return true;
}

// HH:MM:SS.hh, each field two digits.
bool parse_time_of_day(std::string_view text, TimeOfDay& out) {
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

bool all_digits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

}  // namespace

bool frames_for_seconds(std::string_view seconds, long& frames) {
    const std::size_t point = seconds.find('.');
    const std::string_view whole = seconds.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : seconds.substr(point + 1);
    if (!all_digits(whole) || whole.size() > 9)
        return false;
    if (point != std::string_view::npos && (!all_digits(fraction) || fraction.size() > 6))
        return false;
    // seconds = numerator / denominator exactly; frames = ceil(35 * numerator / denominator).
    long long numerator = 0;
    long long denominator = 1;
    for (const char c : whole)
        numerator = numerator * 10 + (c - '0');
    for (const char c : fraction) {
        numerator = numerator * 10 + (c - '0');
        denominator *= 10;
    }
    const long long scaled = numerator * 35;
    const long long result = scaled / denominator + (scaled % denominator != 0 ? 1 : 0);
    if (result > max_frames)
        return false;
    frames = static_cast<long>(result);
    return true;
}

std::string capture_usage() {
    return "usage: intro-capture [options]\n"
           "Runs the intro on a headless host in virtual time: every frame 2/70 s, the same\n"
           "to the byte on every machine. After the last frame ESC ends the scene and the\n"
           "closing screen is printed.\n"
           "\n"
           "What runs:\n"
           "  --frames N             frames of the scene to run (default 350, ten seconds)\n"
           "  --seconds S            instead of --frames: S seconds (whole or decimal),\n"
           "                         ceil(S * 35) frames\n"
           "  --from F               write frames F..N only; the frames before run unwritten\n"
           "  --start HH:MM:SS.hh    time of day at start (default 12:00:00.00)\n"
           "\n"
           "What is written (frames F..N and their sound, 35 frames to 48000 samples):\n"
           "  --png DIR              each frame as DIR/frame-000001.png ... (DIR made if missing)\n"
           "  --video FILE           a video at 35 frames/s with the sound, through ffmpeg:\n"
           "                         .mp4 H.264 + AAC (plays everywhere), .mkv H.264 + FLAC\n"
           "  --wav FILE             the speaker's sound, 48 kHz mono 16-bit\n"
           "  --poster FILE.png      one frame, 320x200 with its palette: a player's still\n"
           "  --at N                 the poster's frame (default 1); the run lasts at least\n"
           "                         N frames\n"
           "  --preview FILE.webp    frames F..N as an animated WebP, lossless, looping\n"
           "  --dump-frames FILE     per frame: 64000 screen bytes, then 768 palette bytes\n"
           "  --dump-notes FILE      one line per music entry taken: tick kind duration divisor\n"
           "  --dump-stream FILE     write the embedded data stream and exit\n"
           "\n"
           "How PNGs and video look:\n"
           "  --scale N              each pixel N x N (1..8, default 1)\n"
           "  --aspect               4:3 as the monitors showed it: 320x240 at scale 1\n"
           "  --crf N                H.264 quality, 0 (lossless, 4:4:4, not for every player)\n"
           "                         .. 51 (default 10, 4:2:0)\n"
           "  --lossless             .mkv only: FFV1, every pixel exact\n"
           "\n"
           "How the WAV and the video's sound track sound:\n"
           "  --sound VOICE          speaker (default): the little speaker in a PC case,\n"
           "                         120 Hz to 4.3 kHz; clean: the square wave unfiltered\n"
           "  --volume N             0 (silence) .. 100 (default), 0.5 dB a step\n"
           "\n"
           "  --quiet                no progress line on standard error\n"
           "  --help                 this text\n"
           "\n"
           "Every output appears whole under its name or not at all. Exit codes: 0 done,\n"
           "1 an output could not be written, 2 a bad command line or ffmpeg missing,\n"
           "128 + the signal when stopped (Ctrl-C: 130).\n";
}

CaptureParse parse_capture_options(const std::vector<std::string_view>& args) {
    CaptureParse result;
    CaptureOptions& o = result.options;
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };
    bool frames_given = false;
    bool seconds_given = false;
    bool from_given = false;
    bool crf_given = false;
    bool scale_given = false;
    bool sound_given = false;
    bool volume_given = false;
    bool at_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--quiet" || arg == "-q") {
            o.quiet = true;
        } else if (arg == "--aspect") {
            o.aspect = true;
        } else if (arg == "--lossless") {
            o.lossless = true;
        } else if (arg == "--frames") {
            if (!value(v))
                return fail("--frames needs a number of frames");
            if (!parse_long(v, 0, max_frames, o.frames))
                return fail("--frames: not a frame count: " + std::string(v));
            frames_given = true;
        } else if (arg == "--seconds") {
            if (!value(v))
                return fail("--seconds needs a number of seconds");
            if (!frames_for_seconds(v, o.frames))
                return fail("--seconds: not a number of seconds such as 7 or 2.5: " +
                            std::string(v));
            seconds_given = true;
        } else if (arg == "--from") {
            if (!value(v))
                return fail("--from needs a frame number");
            if (!parse_long(v, 1, max_frames, o.from))
                return fail("--from: not a frame number (from 1): " + std::string(v));
            from_given = true;
        } else if (arg == "--at") {
            if (!value(v))
                return fail("--at needs a frame number");
            if (!parse_long(v, 1, max_frames, o.poster_frame))
                return fail("--at: not a frame number (from 1): " + std::string(v));
            at_given = true;
        } else if (arg == "--scale") {
            long scale = 0;
            if (!value(v))
                return fail("--scale needs a factor 1..8");
            if (!parse_long(v, 1, 8, scale))
                return fail("--scale: not a factor 1..8: " + std::string(v));
            o.scale = static_cast<int>(scale);
            scale_given = true;
        } else if (arg == "--crf") {
            long crf = 0;
            if (!value(v))
                return fail("--crf needs a quality 0..51");
            if (!parse_long(v, 0, 51, crf))
                return fail("--crf: not a quality 0..51: " + std::string(v));
            o.crf = static_cast<int>(crf);
            crf_given = true;
        } else if (arg == "--sound") {
            if (!value(v))
                return fail("--sound needs a voice: speaker or clean");
            const std::optional<SpeakerVoice> voice = parse_speaker_voice(v);
            if (!voice)
                return fail("--sound: not a voice (speaker or clean): " + std::string(v));
            o.sound.voice = *voice;
            sound_given = true;
        } else if (arg == "--volume") {
            if (!value(v))
                return fail("--volume needs a volume 0..100");
            const std::optional<int> volume = parse_volume(v);
            if (!volume)
                return fail("--volume: not a volume 0..100: " + std::string(v));
            o.sound.volume = *volume;
            volume_given = true;
        } else if (arg == "--start") {
            if (!value(v))
                return fail("--start needs a time of day HH:MM:SS.hh");
            if (!parse_time_of_day(v, o.start))
                return fail("--start: not a time of day HH:MM:SS.hh: " + std::string(v));
        } else if (arg == "--dump-frames" || arg == "--dump-notes" || arg == "--dump-stream" ||
                   arg == "--png" || arg == "--wav" || arg == "--video" || arg == "--poster" ||
                   arg == "--preview") {
            if (!value(v) || v.empty())
                return fail(std::string(arg) + " needs a path");
            std::string& target = arg == "--dump-frames"   ? o.dump_frames
                                  : arg == "--dump-notes"  ? o.dump_notes
                                  : arg == "--dump-stream" ? o.dump_stream
                                  : arg == "--png"         ? o.png_dir
                                  : arg == "--wav"         ? o.wav
                                  : arg == "--poster"      ? o.poster
                                  : arg == "--preview"     ? o.preview
                                                           : o.video;
            target = std::string(v);
        } else {
            return fail("unknown option: " + std::string(arg) + " (see --help)");
        }
    }

    if (frames_given && seconds_given)
        return fail("--frames and --seconds say the same thing: give one of them");
    if (at_given && o.poster.empty())
        return fail("--at applies to --poster");
    if (!o.poster.empty() && o.poster_frame > o.frames) {
        // The run grows to the poster's frame unless it was given a length.
        if (frames_given || seconds_given)
            return fail("--at " + std::to_string(o.poster_frame) + " is after the last frame (" +
                        std::to_string(o.frames) + ")");
        o.frames = o.poster_frame;
    }
    if (!o.preview.empty() && o.frames == 0)
        return fail("--preview needs at least one frame to write");
    if (from_given && o.from > o.frames) {
        return fail("--from " + std::to_string(o.from) + " is after the last frame (" +
                    std::to_string(o.frames) + ")");
    }
    VideoContainer container{};
    if (!o.video.empty() && !video_container_of(o.video, container))
        return fail("--video: the file name must end in .mp4 or .mkv: " + o.video);
    if (!o.video.empty() && o.frames == 0)
        return fail("--video needs at least one frame to write");
    if ((scale_given || o.aspect) && o.png_dir.empty() && o.video.empty())
        return fail(std::string(scale_given ? "--scale" : "--aspect") +
                    " applies to --png and --video");
    if ((sound_given || volume_given) && o.wav.empty() && o.video.empty())
        return fail(std::string(sound_given ? "--sound" : "--volume") +
                    " applies to --wav and --video");
    if ((crf_given || o.lossless) && o.video.empty())
        return fail(std::string(crf_given ? "--crf" : "--lossless") + " applies to --video");
    if (crf_given && o.lossless)
        return fail("--crf is for H.264 and --lossless for FFV1: give one of them");
    if (o.lossless && container != VideoContainer::mkv)
        return fail("--lossless needs a .mkv video (FFV1)");
    result.ok = true;
    return result;
}

}  // namespace intro
