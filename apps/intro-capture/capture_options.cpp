// SPDX-License-Identifier: MIT
#include "apps/intro-capture/capture_options.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>

#include "hosts/picture/look_choice.h"
#include "platform/time_of_day_text.h"
#include "platform/whole_number.h"

#include "capture/video_encoder.h"

namespace intro {

namespace {

// Turns the words of the command line into a CaptureOptions, or into a one-line error. The option
// table feeds the reader of the line, the help text and the bit set of options seen.
// parse_capture_options works in two passes: each option's value is converted and stored on its
// own, then the options are judged together, and the first fault ends the parse. The second pass
// depends on its order, because some steps fill in values (frames, scale, aspect, lossless, look)
// that later checks read.
constexpr std::string_view program_name = "intro-capture";

// The values serve as ids in option_table and as bit positions in given_ids, which has one bit per
// table row. They must therefore run from 0 without gaps and each needs its row: with 26 rows the
// highest id is 25, and an id past the end would make given_ids.set throw.
enum class CaptureOption {
    frames,
    seconds,
    from,
    start,
    png,
    video,
    wav,
    poster,
    at,
    preview,
    dump_frames,
    dump_notes,
    dump_stream,
    dump_rgb,
    scale,
    aspect,
    look,
    crf,
    lossless,
    sound,
    volume,
    quiet,
    help,
    version,
    preset,
    verify,
};

constexpr int id(CaptureOption option) {
    return static_cast<int>(option);
}

// Headings that group the table's rows in the help. The rows of one heading stand together in the
// table, and the rows that belong to none carry an empty heading.
constexpr std::string_view runs = "What runs:";
constexpr std::string_view written =
    "What is written (frames F..N and their sound, 35 frames to 48000 samples):";
constexpr std::string_view looks = "How PNGs, video, the poster and the preview look:";
constexpr std::string_view sounds = "How the WAV and the video's sound track sound:";

// A row holds the id, the long name, the one-letter form (0 for none), whether a value follows,
// the value's placeholder, the heading and the help text. Rows are ordered for the reader, not by
// id: preset stands after video although its id is 24. The array's size is deduced, so a new row
// also widens given_ids.
constexpr std::array option_table{
    OptionSpec{id(CaptureOption::frames), "frames", 0, OptionValue::required, "N", runs,
               "frames of the scene to run (default 350, ten seconds)"},
    OptionSpec{id(CaptureOption::seconds), "seconds", 0, OptionValue::required, "S", runs,
               "instead of --frames: S seconds (whole or decimal),\nceil(S * 35) frames"},
    OptionSpec{id(CaptureOption::from), "from", 0, OptionValue::required, "F", runs,
               "write frames F..N only; the frames before run unwritten"},
    OptionSpec{id(CaptureOption::start), "start", 0, OptionValue::required, "HH:MM:SS.hh", runs,
               "time of day at start (default 12:00:00.00)"},
    OptionSpec{id(CaptureOption::png), "png", 0, OptionValue::required, "DIR", written,
               "each frame as DIR/frame-000001.png ... (DIR made if missing)"},
    OptionSpec{id(CaptureOption::video), "video", 0, OptionValue::required, "FILE", written,
               "a video at 35 frames/s with the sound, through ffmpeg:\n"
               ".mp4 H.264 + AAC (plays everywhere), .mkv H.264 + FLAC"},
    OptionSpec{id(CaptureOption::preset), "preset", 0, OptionValue::required, "NAME", written,
               "with --video: archive, the lossless master (.mkv, FFV1,\n"
               "320x200 at 5:6) and its manifest; upload, for video sites\n"
               "(.mp4, 1600x1200 of whole 5x6 blocks, 4:2:0, BT.709)"},
    OptionSpec{id(CaptureOption::wav), "wav", 0, OptionValue::required, "FILE", written,
               "the speaker's sound, 48 kHz mono 16-bit"},
    OptionSpec{id(CaptureOption::poster), "poster", 0, OptionValue::required, "FILE.png", written,
               "one frame with its palette, 320x200 unless --scale or\n"
               "--aspect: a player's still"},
    OptionSpec{id(CaptureOption::at), "at", 0, OptionValue::required, "N", written,
               "the poster's frame (default 1); the run lasts at least\nN frames"},
    OptionSpec{id(CaptureOption::preview), "preview", 0, OptionValue::required, "FILE.webp",
               written, "frames F..N as an animated WebP, lossless, looping"},
    OptionSpec{id(CaptureOption::dump_frames), "dump-frames", 0, OptionValue::required, "FILE",
               written, "per frame: 64000 screen bytes, then 768 palette bytes"},
    OptionSpec{id(CaptureOption::dump_notes), "dump-notes", 0, OptionValue::required, "FILE",
               written, "one line per music entry taken: tick kind duration divisor"},
    OptionSpec{id(CaptureOption::dump_stream), "dump-stream", 0, OptionValue::required, "FILE",
               written, "write the embedded data stream and exit (given alone)"},
    OptionSpec{id(CaptureOption::dump_rgb), "dump-rgb", 0, OptionValue::required, "FILE", written,
               "per frame: the picture as the PNGs show it, RGB bytes\n"
               "row by row at their size and look"},
    OptionSpec{id(CaptureOption::scale), "scale", 0, OptionValue::required, "N", looks,
               "each pixel N x N (1..10, default 1)"},
    OptionSpec{id(CaptureOption::aspect), "aspect", 0, OptionValue::none, "", looks,
               "4:3 as the monitors showed it: 320x240 at scale 1; every\n"
               "pixel a whole block only at scales 5 (1600x1200 of 5x6)\n"
               "and 10 (3200x2400 of 10x12)"},
    OptionSpec{id(CaptureOption::look), "look", 0, OptionValue::required, "LOOK", looks,
               "crisp (default; sharp for --aspect but at scales 5 and\n"
               "10): square screen pixels; sharp: even pixels, edges\n"
               "blended; crt: the VGA monitor,\n"
               "400 scanlines, shadow mask and glow (--scale 4 or more;\n"
               "lighter below 1200 rows)"},
    OptionSpec{id(CaptureOption::crf), "crf", 0, OptionValue::required, "N", looks,
               "H.264 quality, 0 (lossless, 4:4:4, not for every player)\n"
               ".. 51 (default 10, 4:2:0)"},
    OptionSpec{id(CaptureOption::lossless), "lossless", 0, OptionValue::none, "", looks,
               ".mkv only: FFV1, every pixel exact"},
    OptionSpec{id(CaptureOption::sound), "sound", 0, OptionValue::required, "VOICE", sounds,
               "speaker (default): the little speaker in a PC case,\n"
               "120 Hz to 4.3 kHz; clean: the square wave unfiltered"},
    OptionSpec{id(CaptureOption::volume), "volume", 0, OptionValue::required, "N", sounds,
               "0 (silence) .. 100 (default), 0.5 dB a step"},
    OptionSpec{id(CaptureOption::quiet), "quiet", 'q', OptionValue::none, "", "",
               "no progress line on standard error"},
    OptionSpec{id(CaptureOption::verify), "verify", 0, OptionValue::required, "MANIFEST", "",
               "check an archive's master against its manifest: exit 0\n"
               "when exact, 1 naming the first frame that differs"},
    OptionSpec{id(CaptureOption::help), "help", 'h', OptionValue::none, "", "", "this text"},
    version_option(id(CaptureOption::version)),
};

constexpr CommandLine command_line{program_name, option_table};

// Used for faults in how options combine, where no single value is to blame; a value that cannot
// be read is reported through bad_value instead.
std::string see_help(std::string_view message) {
    return with_see_help(command_line, message);
}

// An empty text counts as no number, which is what makes frames_for_seconds refuse "", ".5" and
// "7.". Signs and spaces fail as well.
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

// Works in whole numbers throughout, since a decimal such as 0.1 has no exact binary form and
// could round up one frame too many. On false, frames keeps its old value. "0" is accepted and
// gives 0 frames.
bool frames_for_seconds(std::string_view seconds, long& frames) {
    // Only the first point splits the text; a second one stays in the fraction and fails the digit
    // test, so "1.2.3" is refused.
    const std::size_t point = seconds.find('.');
    // Without a point the position is npos, and substr then takes the whole text.
    const std::string_view whole = seconds.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : seconds.substr(point + 1);
    // At most 9 digits here and 6 after the point keep the numerator below 10^15, so that 35 times
    // it, below 3.5 * 10^16, fits a long long. Leading zeros count too: "0000000007" is refused
    // for its ten digits.
    if (!all_digits(whole) || whole.size() > 9)
        return false;
    // The fraction is tested only when there is a point, so "7" passes with an empty fraction
    // while "7." does not.
    if (point != std::string_view::npos && (!all_digits(fraction) || fraction.size() > 6))
        return false;
    // seconds = numerator / denominator exactly; frames = ceil(35 * numerator / denominator).
    long long numerator = 0;
    // Grows tenfold with each digit after the point: "2.5" ends as 25 / 10 and "2.50" as 250 /
    // 100, which give the same frames.
    long long denominator = 1;
    for (const char c : whole)
        numerator = numerator * 10 + (c - '0');
    for (const char c : fraction) {
        numerator = numerator * 10 + (c - '0');
        denominator *= 10;
    }
    const long long scaled = numerator * 35;
    // Rounds up by adding one when anything is left over. For "2.5", 25 * 35 = 875, and 875 / 10
    // is 87 with 5 left, so 88 frames; for "7", 245 / 1 leaves nothing and stays 245.
    const long long result = scaled / denominator + (scaled % denominator != 0 ? 1 : 0);
    // Compared before the cast, so the value is known to fit a long even where that has 32 bits.
    // 2857142 seconds give 99999970 frames and pass; 2857143 give 100000005 and fail.
    if (result > max_frames)
        return false;
    frames = static_cast<long>(result);
    return true;
}

// The list of options comes from the table, but the exit codes are written out by hand and have to
// be kept in step with what run_capture returns.
std::string capture_usage() {
    return "usage: intro-capture [options]\n"
           "Runs the intro on a headless host in virtual time: every frame 2/70 s, the same\n"
           "to the byte on every machine. After the last frame ESC ends the scene and the\n"
           "closing screen is printed.\n" +
           options_help(option_table) +
           "\n"
           "Every output appears whole under its name or not at all; a link stays a link\n"
           "and its target is replaced, a file keeps its permissions and its hard links,\n"
           "and a read-only file is left as it is (an error). Devices, pipes and\n"
           "/dev/stdout are written in place; when an output is standard output, the\n"
           "closing screen goes to standard error.\n"
           "Exit codes: 0 done, 1 an output (or this text, or the version) could not be\n"
           "written, also when the reader of standard output goes early, 2 a bad command\n"
           "line (two outputs naming one file, an option that would do nothing beside the\n"
           "others) or ffmpeg missing, 128 + the signal when stopped (Ctrl-C: 130).\n"
           "--verify: 0 exact, 1 not, 2 the manifest is none.\n";
}

std::string capture_version_text() {
    return version_text(program_name);
}

// The span views the constant table itself, so it stays valid for as long as the program runs.
std::span<const OptionSpec> capture_option_table() {
    return option_table;
}

// On failure the options may be half filled, so a caller must look at ok before using them. Only
// the last lines set ok to true; every earlier return goes through fail.
CaptureParse parse_capture_options(const std::vector<std::string_view>& args) {
    CaptureParse result;
    CaptureOptions& o = result.options;
    // Records the error and returns a copy of the result, so that a check can end the parse with a
    // single return statement.
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };
    // Flags are kept because a value alone cannot tell a default from the same value typed by the
    // user: --scale 1 with no picture output is an error, while the default scale of 1 is not.
    bool frames_given = false;
    bool seconds_given = false;
    bool from_given = false;
    bool crf_given = false;
    bool scale_given = false;
    bool sound_given = false;
    bool volume_given = false;
    bool at_given = false;
    bool look_given = false;
    std::bitset<option_table.size()> given_ids;
    const GivenOptions line = read_command_line(command_line, args);
    if (!line.ok)
        return fail(line.error);
    for (const GivenOption& given : line.given) {
        given_ids.set(static_cast<std::size_t>(given.entry->id));
        // Options that take no value read as an empty text here; their cases do not look at it.
        const std::string_view v = given.value.value_or("");
        auto bad = [&](std::string_view what) {
            return fail(bad_value(command_line, given, what));
        };
        // Refuses an empty path, as in --wav=, because an empty string in CaptureOptions means
        // that the output was not asked for. Such an option would otherwise vanish without a word.
        auto path = [&](std::string& target) {
            target = std::string(v);
            return !target.empty();
        };
        switch (static_cast<CaptureOption>(given.entry->id)) {
            case CaptureOption::help:
                o.help = true;
                break;
            case CaptureOption::version:
                o.version = true;
                break;
            case CaptureOption::quiet:
                o.quiet = true;
                break;
            case CaptureOption::aspect:
                o.aspect = true;
                break;
            case CaptureOption::lossless:
                o.lossless = true;
                break;
            case CaptureOption::frames:
                // Zero is a valid length: the scene runs no frames. The outputs that cannot be
                // empty, --video, --preview and --poster, refuse it in the checks after the loop.
                if (const auto frames = whole_number_in(v, 0L, max_frames))
                    o.frames = *frames;
                else
                    return bad("a frame count from 0 to 100000000");
                frames_given = true;
                break;
            // Writes the same field as --frames, so the later of the two would win unnoticed; the
            // two flags let the check after the loop refuse the pair.
            case CaptureOption::seconds:
                if (!frames_for_seconds(v, o.frames))
                    return bad("a number of seconds such as 7 or 2.5");
                seconds_given = true;
                break;
            case CaptureOption::from:
                // Frames are numbered from 1. Whether the run reaches this one is checked later,
                // when its length is settled.
                if (const auto from = whole_number_in(v, 1L, max_frames))
                    o.from = *from;
                else
                    return bad("a frame number (from 1)");
                from_given = true;
                break;
            case CaptureOption::scale:
                if (const auto scale = whole_number_in(v, 1, max_scale))
                    o.scale = *scale;
                else
                    return bad("a factor 1..10");
                scale_given = true;
                break;
            case CaptureOption::look:
                if (const auto look = parse_look_choice(v))
                    o.look = *look;
                else
                    return bad("a look (crisp, sharp or crt)");
                look_given = true;
                break;
            case CaptureOption::crf:
                if (const auto crf = whole_number_in(v, 0, 51))
                    o.crf = *crf;
                else
                    return bad("a quality 0..51");
                crf_given = true;
                break;
            case CaptureOption::sound:
                if (const std::optional<SpeakerVoice> voice = parse_speaker_voice(v))
                    o.sound.voice = *voice;
                else
                    return bad("a voice (speaker or clean)");
                sound_given = true;
                break;
            case CaptureOption::volume:
                if (const std::optional<int> volume = parse_volume(v))
                    o.sound.volume = *volume;
                else
                    return bad("a volume 0..100");
                volume_given = true;
                break;
            case CaptureOption::start:
                if (const std::optional<TimeOfDay> start = parse_time_of_day_text(v))
                    o.start = *start;
                else
                    return bad("a time of day HH:MM:SS.hh");
                break;
            case CaptureOption::dump_frames:
                if (!path(o.dump_frames))
                    return bad("a path");
                break;
            case CaptureOption::dump_notes:
                if (!path(o.dump_notes))
                    return bad("a path");
                break;
            case CaptureOption::dump_stream:
                if (!path(o.dump_stream))
                    return bad("a path");
                break;
            case CaptureOption::dump_rgb:
                if (!path(o.dump_rgb))
                    return bad("a path");
                break;
            case CaptureOption::png:
                if (!path(o.png_dir))
                    return bad("a path");
                break;
            case CaptureOption::wav:
                if (!path(o.wav))
                    return bad("a path");
                break;
            case CaptureOption::video:
                if (!path(o.video))
                    return bad("a path");
                break;
            case CaptureOption::poster:
                if (!path(o.poster))
                    return bad("a path");
                break;
            case CaptureOption::preview:
                if (!path(o.preview))
                    return bad("a path");
                break;
            // Only the choice is stored here. What a preset changes depends on other options,
            // which may still follow on the line, so it is applied after the loop.
            case CaptureOption::preset:
                if (v == "archive")
                    o.preset = CapturePreset::archive;
                else if (v == "upload")
                    o.preset = CapturePreset::upload;
                else
                    return bad("a preset (archive or upload)");
                break;
            case CaptureOption::verify:
                if (!path(o.verify))
                    return bad("a path");
                break;
            case CaptureOption::at:
                if (const auto at = whole_number_in(v, 1L, max_frames))
                    o.poster_frame = *at;
                else
                    return bad("a frame number (from 1)");
                at_given = true;
                break;
        }
    }

    // Starts with the fixed program name, not the path it was called by, and copies the arguments
    // into strings of their own, so that the options do not depend on the life of args.
    o.command_line.assign(1, std::string(program_name));
    o.command_line.insert(o.command_line.end(), args.begin(), args.end());

    // What the options given together cannot mean.
    auto conflict = [&](const std::string& message) { return fail(see_help(message)); };
    // The preset is tested by itself because the manifest's name is not set yet and writes_files
    // cannot see it. Nor does writes_files count --dump-stream; that pair is caught by the next
    // check.
    if (!o.verify.empty() && (o.writes_files() || o.preset != CapturePreset::none))
        return conflict("--verify checks an archive and writes nothing: give it alone");
    if (!o.dump_stream.empty()) {
        // The stream is written and nothing runs: every option but --quiet (and the help and
        // version, answered first) would do nothing.
        constexpr CaptureOption alone_with[] = {CaptureOption::dump_stream, CaptureOption::quiet,
                                                CaptureOption::help, CaptureOption::version};
        // Goes through the table rather than the line, so the error names the first offender in
        // table order: with --verify and --frames both beside --dump-stream, it names --frames.
        for (const OptionSpec& option : option_table) {
            const auto which = static_cast<CaptureOption>(option.id);
            if (given_ids.test(static_cast<std::size_t>(option.id)) &&
                std::find(std::begin(alone_with), std::end(alone_with), which) ==
                    std::end(alone_with))
                return conflict("--dump-stream writes the data stream and nothing else: --" +
                                std::string(option.name) + " would do nothing beside it");
        }
    }
    if (frames_given && seconds_given)
        return conflict("--frames and --seconds say the same thing: give one of them");
    // Asks for the flag and not the value, since --at 1 equals the default and would otherwise
    // pass without a poster.
    if (at_given && o.poster.empty())
        return conflict("--at applies to --poster");
    if (!o.poster.empty() && o.poster_frame > o.frames) {
        // The run grows to the poster's frame unless it was given a length.
        if (frames_given || seconds_given)
            return conflict("--at " + std::to_string(o.poster_frame) +
                            " is after the last frame (" + std::to_string(o.frames) + ")");
        // Set before --from is checked: --poster with --at 500 and --png with --from 400 is valid,
        // because 400 is measured against 500 and not against the default 350.
        o.frames = o.poster_frame;
    }
    // A poster needs no such check: its frame is at least 1, so a run given 0 frames has already
    // been refused above.
    if (!o.preview.empty() && o.frames == 0)
        return conflict("--preview needs at least one frame to write");
    // --poster is left out on purpose: its one frame is chosen by --at and is taken whether or not
    // it lies in the written stretch.
    if (from_given && o.dump_frames.empty() && o.dump_notes.empty() && o.png_dir.empty() &&
        o.wav.empty() && o.video.empty() && o.preview.empty() && o.dump_rgb.empty())
        return conflict(
            "--from applies to --png, --video, --wav, --preview, --dump-frames, --dump-rgb and "
            "--dump-notes");
    // Without the flag, --frames 0 would fail here on the default from of 1.
    if (from_given && o.from > o.frames) {
        return conflict("--from " + std::to_string(o.from) + " is after the last frame (" +
                        std::to_string(o.frames) + ")");
    }
    // Holds a real answer only when a video is named; the later checks make sure of that before
    // they rely on it.
    VideoContainer container{};
    if (!o.video.empty() && !video_container_of(o.video, container))
        return conflict("--video: the file name must end in .mp4 or .mkv: " + o.video);
    if (o.preset == CapturePreset::archive) {
        // The master is the screen itself: 320x200, each pixel 5:6, every pixel exact.
        if (o.video.empty() || container != VideoContainer::mkv)
            return conflict("--preset archive writes a .mkv master: give --video FILE.mkv");
        // The flags are tested, not the values, so even --scale 1, which is the default, is
        // refused. When several were given, the message names the first in the order scale,
        // aspect, crf, look.
        if (scale_given || o.aspect || crf_given || look_given)
            return conflict(std::string(scale_given ? "--scale"
                                        : o.aspect  ? "--aspect"
                                        : crf_given ? "--crf"
                                                    : "--look") +
                            " does not apply to --preset archive: the master is 320x200 "
                            "at 5:6, lossless");
        // From here on the preset counts as --lossless; the checks below pass, since the .mkv is
        // already certain and --crf was just refused.
        o.lossless = true;
        // The name is known to end in .mkv, so cutting four characters removes just that:
        // intro.mkv gives intro.manifest.json. A name set here is what makes the capture keep an
        // archive record.
        o.manifest = o.video.substr(0, o.video.size() - 4) + ".manifest.json";
    }
    if (o.preset == CapturePreset::upload) {
        if (o.video.empty() || container != VideoContainer::mp4)
            return conflict(
                "--preset upload writes an .mp4 for video sites: give --video "
                "FILE.mp4");
        // Must come before the test of the scale, which would otherwise refuse the default of 1.
        if (!scale_given)
            o.scale = 5;
        // At 4:3 the 200 rows fill 240 * scale: scale 5 gives 1200 rows, 6 to each pixel, and
        // scale 10 gives 2400, 12 to each.
        if (o.scale != 5 && o.scale != 10)
            return conflict(
                "--preset upload is whole even blocks at 4:3: --scale 5 "
                "(1600x1200, the default) or --scale 10 (3200x2400)");
        // Refused here because the general check further down would ask for a .mkv, which this
        // preset does not accept.
        if (o.lossless)
            return conflict("--lossless is for archives: --preset upload is H.264 4:2:0");
        // Set before the looks are settled, so that they are judged by the 4:3 layout. An --aspect
        // given as well changes nothing.
        o.aspect = true;
    }
    if (!o.video.empty() && o.frames == 0)
        return conflict("--video needs at least one frame to write");
    const bool pictures = !o.png_dir.empty() || !o.video.empty() || !o.dump_rgb.empty();
    const bool stills = !o.poster.empty() || !o.preview.empty();
    // An aspect set by --preset upload cannot fail here, because that preset has already insisted
    // on a video.
    if ((scale_given || o.aspect) && !pictures && !stills)
        return conflict(std::string(scale_given ? "--scale" : "--aspect") +
                        " applies to --png, --video, --dump-rgb, --poster and --preview");
    if (look_given && !pictures && !stills)
        return conflict("--look applies to --png, --video, --dump-rgb, --poster and --preview");
    // Unasked, a 4:3 picture whose rows cannot all be whole blocks takes the even pixels of
    // the sharp scale, never some rows repeated more than others; --look crisp still gives them.
    if (!look_given && o.aspect && !FrameLayout{o.scale, o.aspect, o.look}.whole_blocks())
        o.look = LookChoice::sharp;
    // shown_look is given the picture's height in rows and may answer sharp where crt has too few.
    // Two rows for each of 400 scanlines make 800: scale 4 gives 800, or 960 at 4:3, while scale 3
    // gives 600 or 720. An error is better than a look nobody asked for.
    if (o.look == LookChoice::crt &&
        shown_look(o.look, (o.aspect ? 240 : screen_height) * o.scale) == ShownLook::sharp)
        return conflict(
            "--look crt draws 400 scanlines, 2 device pixels or more each: "
            "give --scale 4 or more");
    // --video counts because its sound track is made with the same sound settings as the WAV.
    if ((sound_given || volume_given) && o.wav.empty() && o.video.empty())
        return conflict(std::string(sound_given ? "--sound" : "--volume") +
                        " applies to --wav and --video");
    if ((crf_given || o.lossless) && o.video.empty())
        return conflict(std::string(crf_given ? "--crf" : "--lossless") + " applies to --video");
    if (crf_given && o.lossless)
        return conflict("--crf is for H.264 and --lossless for FFV1: give one of them");
    // A video is certain by now, so container is the one read from its name.
    if (o.lossless && container != VideoContainer::mkv)
        return conflict("--lossless needs a .mkv video (FFV1)");
    result.ok = true;
    return result;
}

}  // namespace intro
