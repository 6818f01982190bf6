/*
 * Runs the program on a headless host and writes what it produces as raw frames, notes, PNGs and
 * sound. The single-file outputs are opened before the run, so a bad path stops it early;
 * callbacks set on the host then write while the program runs, and the files are closed after it.
 * A failed write is thrown as an OutputError, out through the run if need be, and run_capture
 * turns it into a message and exit code 1.
 */
#include "apps/capture/capture_run.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "apps/capture/png_writer.h"
#include "apps/capture/wav_writer.h"
#include "data/embedded_stream.h"
#include "demo/program_flow.h"
#include "platform/headless/headless_host.h"
#include "runtime/speaker_synth.h"

namespace intro {

namespace {

constexpr int wav_rate_hz = 48000;

// An output that cannot be written ends the capture; it is not the program's error.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void output_failed(const std::string& path, const std::string& reason) {
    throw OutputError(path + ": " + reason);
}

// Closes the file when an exception unwinds the capture. It drops the result of fclose, so the
// normal path goes through close_output, which reports it.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f != nullptr)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Mode "wb" empties an existing file at once, before the run has produced anything.
File open_output(const std::string& path) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        output_failed(path, std::strerror(errno));
    return file;
}

// With an item size of 1 fwrite returns bytes, so a short write shows as a smaller count. Data
// still in the stdio buffer can fail later, which close_output catches.
void write_all(std::FILE* file, const void* data, std::size_t bytes, const std::string& path) {
    if (std::fwrite(data, 1, bytes, file) != bytes)
        output_failed(path, std::strerror(errno));
}

// An empty handle is a no-op, so the caller can pass outputs that were not asked for.
void close_output(File& file, const std::string& path) {
    if (!file)
        return;
    const bool ok = std::fflush(file.get()) == 0;
    // fclose may overwrite errno, so the reason of a failed flush is kept first.
    const int flush_errno = errno;
    // release() gives up ownership before the close, so the deleter cannot close the file a second
    // time.
    const bool closed = std::fclose(file.release()) == 0;
    if (!ok || !closed)
        output_failed(path, std::strerror(ok ? errno : flush_errno));
}

// The speaker's sound, sample n at T0 + n/48000 s of virtual time.
class SoundCapture {
  public:
    explicit SoundCapture(const std::string& path) : path_(path), synth_(wav_rate_hz) {
        std::string error;
        if (!wav_.open(path, wav_rate_hz, error))
            output_failed(path, error);
    }

    // Renders everything before the change with the old tone, then sets the new one. The position
    // is split by integer division into a whole sample and a remainder, so just the part below one
    // sample goes through floating point.
    void tone_changed(std::int64_t tick, const ToneState& tone) {
        const std::int64_t numerator = tick * units_per_tick * wav_rate_hz;
        const std::int64_t whole = numerator / virtual_units_per_second;
        const double fraction = static_cast<double>(numerator % virtual_units_per_second) /
                                static_cast<double>(virtual_units_per_second);
        render_until(static_cast<std::uint64_t>(whole));
        synth_.set_tone(static_cast<double>(whole) + fraction, tone);
    }

    // Renders the stretch after the last tone change up to the end time, rounded down to a whole
    // sample, before the header is completed.
    void finish(std::int64_t end_units) {
        render_until(
            static_cast<std::uint64_t>(end_units * wav_rate_hz / virtual_units_per_second));
        std::string error;
        if (!wav_.finish(error))
            output_failed(path_, error);
    }

  private:
    // Works in blocks of at most 4096 samples: 10000 missing samples go out as 4096, 4096 and
    // 1808. A position already reached renders nothing.
    void render_until(std::uint64_t sample) {
        while (synth_.position() < sample) {
            const std::uint64_t n =
                std::min<std::uint64_t>(sample - synth_.position(), buffer_.size());
            synth_.render(buffer_.data(), n);
            std::string error;
            if (!wav_.write(buffer_.data(), n, error))
                output_failed(path_, error);
        }
    }

    std::string path_;
    SpeakerSynth synth_;
    WavWriter wav_;
    std::vector<std::int16_t> buffer_ = std::vector<std::int16_t>(4096);
};

int dump_stream(const std::string& path) {
    File file = open_output(path);
    const auto image = embedded_stream();
    write_all(file.get(), image.data(), image.size(), path);
    close_output(file, path);
    return 0;
}

int capture(const CaptureOptions& options) {
    // The stream dump returns before a host exists, so the other outputs in the options are
    // ignored.
    if (!options.dump_stream.empty())
        return dump_stream(options.dump_stream);

    HeadlessOptions host_options;
    host_options.start = options.start;
    host_options.escape_after_frames = options.frames;
    host_options.write_console_to_stdout = true;
    HeadlessHost host(host_options);

    File frames;
    if (!options.dump_frames.empty())
        frames = open_output(options.dump_frames);
    File notes;
    if (!options.dump_notes.empty())
        notes = open_output(options.dump_notes);
    std::unique_ptr<SoundCapture> sound;
    if (!options.wav.empty())
        sound = std::make_unique<SoundCapture>(options.wav);
    if (!options.png_dir.empty()) {
        struct stat info {};
        // The directory has to exist already; it is not created here.
        if (stat(options.png_dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            output_failed(options.png_dir, "not a directory");
        }
    }

    // The callbacks hold references to locals of this function, so the run has to end before it
    // returns.
    host.on_frame = [&](long frame, const VideoState& video) {
        if (frames) {
            write_all(frames.get(), video.screen.data(), video.screen.size(), options.dump_frames);
            write_all(frames.get(), video.palette.data(), video.palette.size(),
                      options.dump_frames);
        }
        if (!options.png_dir.empty()) {
            // 32 bytes hold the longest name: 7 characters, up to 20 for a 64-bit long, 4 for the
            // ending and the null.
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
            const std::string path = options.png_dir + name;
            std::string error;
            if (!write_png_rgb(path, screen_width, screen_height, frame_to_rgb(video), error)) {
                output_failed(path, error);
            }
        }
    };
    if (notes) {
        host.on_note = [&](std::int64_t tick, const QueueEntry& entry) {
            if (std::fprintf(notes.get(), "%lld %d %d %d\n", static_cast<long long>(tick),
                             entry.kind, entry.duration_ticks, entry.divisor) < 0) {
                output_failed(options.dump_notes, std::strerror(errno));
            }
        };
    }
    if (sound) {
        host.on_tone = [&](std::int64_t tick, const ToneState& tone) {
            sound->tone_changed(tick, tone);
        };
    }

    const int code = run_program(host);

    // Closed by hand rather than by the destructors, so a disk that fills up on the last flush is
    // still reported.
    close_output(frames, options.dump_frames);
    close_output(notes, options.dump_notes);
    if (sound)
        sound->finish(host.now_units());
    return code;
}

}  // namespace

// Catches OutputError alone; other exceptions pass on to the caller.
int run_capture(const CaptureOptions& options) {
    try {
        return capture(options);
    } catch (const OutputError& error) {
        std::fprintf(stderr, "intro-capture: %s\n", error.what());
        return 1;
    }
}

}  // namespace intro
