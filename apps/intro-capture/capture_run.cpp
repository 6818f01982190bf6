// SPDX-License-Identifier: MIT
#include "apps/intro-capture/capture_run.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "apps/intro-capture/archive_capture.h"
#include "apps/intro-capture/archive_verify.h"
#include "apps/intro-capture/notes_capture.h"
#include "apps/intro-capture/output_paths.h"
#include "apps/intro-capture/poster_capture.h"
#include "apps/intro-capture/progress_line.h"
#include "apps/intro-capture/sound_capture.h"
#include "capture/frame_painter.h"
#include "capture/output_file.h"
#include "capture/png_sequence.h"
#include "capture/video_encoder.h"
#include "capture/webp_preview.h"
#include "data/embedded_stream.h"
#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "hosts/os/file_system.h"
#include "hosts/os/is_terminal.h"
#include "hosts/os/program_search.h"
#include "hosts/os/system_info.h"

// Built without libpng (the WebAssembly build for node), the capture has no PNG encoder and
// starts no child process: it writes frames, notes and sound only.
#ifndef INTRO_CAPTURE_PICTURES
#define INTRO_CAPTURE_PICTURES 1
#endif
// Built without libwebp, it writes no animated preview.
#ifndef INTRO_CAPTURE_WEBP
#define INTRO_CAPTURE_WEBP 0
#endif

namespace intro {

namespace {

// A signal asked the capture to stop; thrown between frames, past the program (which
// handles only its own errors), so that every output not yet whole is dropped.
struct Stopped {
    // The signal's number, never 0, as 0 in the stop flag means that nothing was asked.
    // run_capture adds it to 128 for the exit code: 2 gives 130.
    int signal;
};

// A null flag means that this run cannot be stopped. The flag is loaded once, so the number tested
// is the number thrown; relaxed order is enough because no other data is handed over with it.
void stop_if_asked(const std::atomic<int>* stop) {
    if (stop == nullptr)
        return;
    if (const int signal_number = stop->load(std::memory_order_relaxed); signal_number != 0)
        throw Stopped{signal_number};
}

// A temporary file removed when the capture ends, however it ends.
struct TemporaryPath {
    std::string path;
    ~TemporaryPath() {
        // An empty path means that no file was made, as in a capture without video.
        if (!path.empty())
            remove_file(path);
    }
};

// Both the sound run and the main run are set up here, so that they start at the same time of day
// and last equally long. Only the main run prints the closing screen, or it would appear twice.
HeadlessOptions host_options(const CaptureOptions& options, bool print_closing_screen) {
    HeadlessOptions host;
    host.start = options.start;
    host.escape_after_frames = options.frames;
    host.write_console_to_stdout = print_closing_screen;
    // With an output on standard output, the closing screen would land in the middle of its bytes,
    // so it goes to descriptor 2.
    if (an_output_names_descriptor(options, 1))
        host.console_fd = 2;
    return host;
}

CaptureStretch stretch_of(const CaptureOptions& options) {
    return CaptureStretch{options.from, options.frames};
}

// One encoder per core this process may run on (not more than 8).
int png_threads() {
#if !INTRO_CAPTURE_PICTURES
    return 1;  // no encoder to run (and WebAssembly has no CPU affinity to ask)
#else
    // The clamp also gives one thread when the count comes back as 0 or less.
    return std::clamp(usable_cpu_count(), 1, 8);
#endif
}

// Failures leave as OutputError and become exit code 1 in run_capture, so reaching the end means
// success.
int dump_stream(const std::string& path) {
    OutputFile file(path);
    const auto image = embedded_stream();
    file.write(image.data(), image.size());
    file.publish();
    return 0;
}

// The sound alone, in a run of its own (the run is the same to the byte every time): a
// video's sound track must be whole before ffmpeg starts on the frames.
void capture_sound(const CaptureOptions& options, const std::string& path,
                   const std::atomic<int>* stop) {
    HeadlessHost host(host_options(options, false));
    // The false matches what the main run passes for a WAV whose stretch starts after frame 1: the
    // track begins with the first written frame, not with the run.
    SoundCapture sound(path, stretch_of(options), false, options.sound);
    host.on_tone = [&](std::int64_t tick, const ToneState& tone) {
        sound.tone_changed(tick, tone);
    };
    // Called for every frame, also those before the stretch; SoundCapture has the stretch and is
    // told the time at which each frame ended. The stop flag is read first, so a long sound run
    // can be interrupted too.
    host.on_frame = [&](long frame, const VideoState&) {
        stop_if_asked(stop);
        sound.frame_finished(frame, host.now_units());
    };
    run_program(host);
    // Reached only when the run was not stopped, since Stopped is thrown past this line.
    sound.finish();
}

}  // namespace

VideoSettings video_settings_of(const CaptureOptions& options) {
    VideoSettings settings;
    settings.path = options.video;
    // The result is not looked at: parse_capture_options has already refused a name without a
    // known ending. Options built in another way must keep to that.
    video_container_of(options.video, settings.container);
    settings.lossless = options.lossless;
    settings.crf = options.crf;
    settings.layout = FrameLayout{options.scale, options.aspect, options.look};
    settings.upload = options.preset == CapturePreset::upload;
    return settings;
}

// Gives the same track as the one handed to the video encoder, but with no stop flag, so this run
// goes on to its end.
void capture_video_sound(const CaptureOptions& options, const std::string& path) {
    capture_sound(options, path, nullptr);
}

namespace {

// The order is fixed: the sound track in a run of its own, then the outputs, then the main run
// that feeds them, and last their completion. A throw at any point destroys the locals and skips
// the completion still to come. The result is the program's own exit code.
int capture(const CaptureOptions& options, const std::string& ffmpeg, ProgressLine& progress,
            const std::atomic<int>* stop) {
    if (!options.dump_stream.empty())
        return dump_stream(options.dump_stream);

    const CaptureStretch stretch = stretch_of(options);
    const FrameLayout layout{options.scale, options.aspect, options.look};

    // Declared before the encoder, and so destroyed after it: the sound file outlives the encoder
    // that was given its path.
    TemporaryPath video_sound;
    std::optional<VideoSettings> video_settings;
    if (!options.video.empty()) {
        video_settings = video_settings_of(options);
        // The video's sound starts with its first frame; a WAV beside it starts with the run.
        video_sound.path = create_temp_beside(options.video, ".wav");
        try {
            capture_sound(options, video_sound.path, stop);
        } catch (const OutputError& error) {
            // Names the video in the error, because the user never heard of the temporary file.
            throw OutputError(options.video, std::string("its sound track ") + error.what());
        }
    }
    std::unique_ptr<ArchiveRecord> archive;
    // A manifest is only set together with a video, so the sound file exists here, and the frame
    // handler may use video whenever archive is set.
    if (!options.manifest.empty()) {
        archive = std::make_unique<ArchiveRecord>(options);
        archive->sound_track_written(video_sound.path);
    }

    HeadlessHost host(host_options(options, true));
    OutputFile frames;
    if (!options.dump_frames.empty())
        frames.open(options.dump_frames);
    OutputFile pictures;
    std::optional<FramePainter> painter;
    std::vector<std::uint8_t> picture;
    if (!options.dump_rgb.empty()) {
        pictures.open(options.dump_rgb);
        painter.emplace(layout);
    }
    std::unique_ptr<NotesCapture> notes;
    if (!options.dump_notes.empty())
        notes = std::make_unique<NotesCapture>(options.dump_notes, stretch);
    std::unique_ptr<SoundCapture> sound;
    // The third argument is true only if the stretch starts at frame 1; with --from 100 it is
    // false.
    if (!options.wav.empty())
        sound =
            std::make_unique<SoundCapture>(options.wav, stretch, stretch.first == 1, options.sound);
    std::unique_ptr<PngSequence> pngs;
    if (!options.png_dir.empty())
        pngs = std::make_unique<PngSequence>(options.png_dir, layout, png_threads());
    std::unique_ptr<PosterCapture> poster;
    if (!options.poster.empty())
        poster = std::make_unique<PosterCapture>(options.poster, options.poster_frame, layout);
    std::unique_ptr<WebpPreview> preview;
    if (!options.preview.empty())
        preview = std::make_unique<WebpPreview>(options.preview, layout);
    std::unique_ptr<VideoEncoder> video;
    if (video_settings) {
        video = std::make_unique<VideoEncoder>(ffmpeg, *video_settings, video_sound.path);
    }

    // Feeds all outputs from one run. Only those inside the test for the stretch are limited by it
    // here; the sound and the notes see every frame and were given the stretch themselves, and the
    // poster waits for its own frame.
    host.on_frame = [&](long frame, const VideoState& state) {
        stop_if_asked(stop);
        if (stretch.written(frame)) {
            if (frames.is_open()) {
                // Each frame takes 64000 + 768 = 64768 bytes, with no header: with --from 10,
                // frame 12 starts at byte 2 * 64768 = 129536.
                frames.write(state.screen.data(), state.screen.size());
                frames.write(state.palette.data(), state.palette.size());
            }
            if (pictures.is_open()) {
                painter->rgb(state, picture);
                pictures.write(picture.data(), picture.size());
            }
            if (pngs)
                pngs->add(frame, state);
            if (video)
                video->add_frame(state);
            // Has to follow add_frame, because the record takes the frame's bytes from the
            // encoder.
            if (archive)
                archive->frame_written(video->frame_bytes());
            if (preview)
                preview->add(state);
        }
        if (poster)
            poster->frame_finished(frame, state);
        if (sound)
            sound->frame_finished(frame, host.now_units());
        if (notes)
            notes->frame_finished(frame, host.now_units());
        progress.update(frame);
    };
    if (notes) {
        host.on_note = [&](std::int64_t tick, const QueueEntry& entry) {
            notes->note_taken(tick, entry);
        };
    }
    if (sound) {
        host.on_tone = [&](std::int64_t tick, const ToneState& tone) {
            sound->tone_changed(tick, tone);
        };
    }

    // The outputs are completed only after this returns. The code is kept until then, so that a
    // failed output can replace it with an error.
    const int code = run_program(host);

    if (frames.is_open())
        frames.publish();
    if (pictures.is_open())
        pictures.publish();
    if (notes)
        notes->finish();
    if (sound)
        sound->finish();
    if (pngs)
        pngs->finish();
    if (archive) {
        // The record is shown the finished master from within finish, and the manifest is
        // published after that. If the video fails, the throw skips publish and no manifest is
        // left for a master that does not exist.
        video->finish([&](const std::string& master) { archive->master_finished(master); });
        archive->publish();
    } else if (video) {
        video->finish();
    }
    if (preview)
        preview->finish();
    if (poster)
        poster->finish();
    progress.finish(host.frames_finished());
    return code;
}

}  // namespace

// Goes from the cheapest refusal to the real work: what this build cannot do, then a missing
// ffmpeg, then --verify, then the capture. The refusals return 2 before any output is opened.
int run_capture(const CaptureOptions& options, const std::atomic<int>* stop) {
    // The macro is tested in an ordinary condition, not with #if, so every build compiles this
    // code.
    if (!INTRO_CAPTURE_PICTURES && (!options.png_dir.empty() || !options.video.empty())) {
        std::fprintf(stderr,
                     "intro-capture: this build writes no PNGs and no video (it has no "
                     "PNG encoder and starts no ffmpeg): use the native build\n");
        return 2;
    }
    if (!INTRO_CAPTURE_PICTURES && !options.poster.empty()) {
        std::fprintf(stderr,
                     "intro-capture: this build writes no poster (it has no PNG "
                     "encoder): use the native build\n");
        return 2;
    }
    if (!INTRO_CAPTURE_WEBP && !options.preview.empty()) {
        std::fprintf(stderr,
                     "intro-capture: this build writes no preview: it was built "
                     "without libwebp (Debian: libwebp-dev)\n");
        return 2;
    }
    if (!INTRO_CAPTURE_PICTURES && !options.verify.empty()) {
        std::fprintf(stderr,
                     "intro-capture: this build checks no archive (it starts no "
                     "ffmpeg): use the native build\n");
        return 2;
    }
    std::string ffmpeg;
    if ((!options.video.empty() && options.dump_stream.empty()) || !options.verify.empty()) {
        ffmpeg = find_program("ffmpeg", environment_variable("PATH"));
        if (ffmpeg.empty()) {
            std::fprintf(stderr, "intro-capture: %s needs ffmpeg, which is not on PATH: %s\n",
                         options.verify.empty() ? "--video" : "--verify",
                         how_to_install("ffmpeg", "ffmpeg").c_str());
            return 2;
        }
    }
    if (!options.verify.empty()) {
        const int verdict = verify_archive(options.verify, ffmpeg);
        // Standard output is buffered, so a full disk or a closed pipe may show only at the flush.
        // An exact result that could not be told becomes 1, while 1 and 2 stay as they are.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fputs("intro-capture: the verdict could not be written to standard output\n",
                       stderr);
            return verdict == 2 ? 2 : 1;
        }
        return verdict;
    }
    // writes_files does not count --dump-stream, so that too runs without a progress line.
    // Otherwise a terminal on descriptor 2 gets the live line and anything else a summary.
    const ProgressLine::Mode mode = options.quiet || !options.writes_files()
                                        ? ProgressLine::Mode::quiet
                                    : is_terminal(2) ? ProgressLine::Mode::live
                                                     : ProgressLine::Mode::summary;
    ProgressLine progress(options.frames, mode);
    // Two levels are needed: the inner handler may itself throw Stopped, and a throw from a
    // handler is not caught by another handler of the same try.
    try {
        try {
            return capture(options, ffmpeg, progress, stop);
        } catch (const OutputError& error) {
            // ffmpeg, stopped by the same Ctrl-C, closes the pipe: that is no output fault.
            stop_if_asked(stop);
            progress.interrupt();
            std::fprintf(stderr, "intro-capture: %s\n", error.what());
            return 1;
        }
    } catch (const Stopped& stopped) {
        // The locals of capture are already destroyed when this handler runs, so their clean-up
        // comes before the message that speaks of it.
        progress.interrupt();
        std::fprintf(stderr, "intro-capture: stopped by signal %d; outputs not yet whole removed\n",
                     stopped.signal);
        return 128 + stopped.signal;
    }
}

}  // namespace intro
