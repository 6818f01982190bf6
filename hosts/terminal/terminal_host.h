// SPDX-License-Identifier: MIT
// The terminal host: the program in the terminal it was started from, in real time.
//
// The clocks, the timer and the sound are the desktop host's: the emulated display retraces
// 70 times a second by the monotonic clock, and the music's ticks run on the sound card's
// sample clock when an SDL audio device opens (SDL's audio alone, no display), otherwise on
// the monotonic clock with no sound. At every second retrace the screen as it stands is
// taken, then turned into cells or an image (picture_stream.h) and sent by the frame
// writer's thread, only what changed, in one write, between synchronized output markers
// where the terminal knows them;
// while a frame is still being converted or taken by the terminal the next ones are
// dropped, so the scene never waits for either.
//
// While the scene runs the terminal is on its alternate screen with the cursor hidden and
// the keyboard raw. ESC ends the scene, and so do Ctrl-C, SIGINT, SIGTERM, SIGHUP and a
// failed write; the terminal is given back before the closing screen (or the fatal report)
// is written to the normal screen, and by a crash or a signal that ends the process before
// it takes its course. SIGTSTP gives it back until the process runs in the foreground
// again, and then the whole picture is drawn anew; keyboard settings changed from outside
// are set raw again. No read ever waits, so every way out works in every state.
//
// Nor does the end (or a stop) wait for a terminal that has stopped reading (a frozen link,
// a pseudo-terminal nobody reads): once it has taken nothing for end_quiet_ms, the frame in
// hand is cut short, the writing ends for good, and the screen and the closing text go only
// as far as it takes them at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/live/live_host.h"
#include "hosts/sdl-audio/audio_output.h"
#include "hosts/terminal/crash_restore.h"
#include "hosts/terminal/frame_writer.h"
#include "hosts/terminal/job_control.h"
#include "hosts/terminal/output_choice.h"
#include "hosts/terminal/picture_stream.h"
#include "hosts/terminal/raw_keyboard.h"
#include "hosts/terminal/terminal_host_options.h"
#include "hosts/terminal/terminal_input.h"
#include "platform/platform.h"

namespace intro {

// The terminal's descriptors, and how long to wait for its answers at the start.
struct TerminalIo {
    int input_fd = 0;
    int output_fd = 1;
    std::int64_t answer_wait_ms = 300;
};

// How long the end waits for a terminal that takes nothing of what it is sent.
inline constexpr int end_quiet_ms = 1000;

struct TerminalStats {
    std::int64_t frames_sent = 0;
    std::int64_t frames_dropped = 0;  // the one before was still being made or written
};

class TerminalHost : private OwnSoundDevice<AudioOutput>, public LiveHost {
  public:
    explicit TerminalHost(const TerminalHostOptions& options, TerminalIo io = {});
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // Platform: the picture (the rest is LiveHost's).
    bool open_display(const VideoState& video) override;
    void set_display_mode(DisplayMode mode) override;
    void wait_retrace() override;
    void show_text_console(const TextConsole& console) override;
    void shutdown() override;

    // For measurements and tests.
    const OutputChoice& output_choice() const { return choice_; }
    const TerminalStats& stats() const { return stats_; }
    std::int64_t bytes_written() const { return writer_.bytes_written(); }
    bool holds_terminal() const { return screen_taken_; }
    // The terminal took nothing for end_quiet_ms at the end; whether the closing screen
    // could then be written whole.
    bool terminal_stopped_reading() const { return stopped_reading_; }
    bool closing_screen_lost() const { return closing_screen_lost_; }

  private:
    std::int64_t now_ms() const { return elapsed_ns() / 1'000'000; }
    void take_terminal();
    void ask_terminal();
    // The alternate screen entered (again), the crash restore armed with the keyboard's
    // settings of now, and the next frame drawn whole.
    void enter_screen_again();
    // The normal screen, the cursor and wrap given back (for a stop or at the end), never
    // held by a terminal that has stopped reading: that one is taken as gone, and the
    // scene ends as after a failed write.
    void leave_screen_for_now();
    // Writes `bytes` through the frame writer after the frame in hand, each for as long as
    // the terminal takes them; false when the writing had failed or the terminal stopped
    // reading (then the writing is cut short for good).
    bool write_while_taken(std::string bytes);
    // The frame in hand written, for as long as the terminal takes it (else cut short, as
    // above): a write held by the terminal keeps its write lock, which the keyboard's
    // settings given back with a flush (TCSAFLUSH) wait for. False when it is not written.
    bool settle_writer();
    void give_terminal_back();
    // A stop asked from outside, a continue, the way back to the foreground.
    void follow_job_control();
    void present();
    void pump_events() override;

    TerminalHostOptions options_;
    TerminalIo io_;

    // Display. stream_ and shown_ are the frame writer's while it is busy.
    RawKeyboard keyboard_;
    CrashRestore crash_restore_;
    std::optional<JobControl> job_control_;  // while the screen is taken
    bool screen_taken_ = false;
    bool suspended_ = false;  // given back for a stop, until the foreground is ours again
    OutputChoice choice_;
    std::unique_ptr<PictureStream> stream_;
    std::unique_ptr<VideoState> shown_;  // the frame last handed to the writer
    TerminalSize last_size_;
    std::vector<std::string> last_status_;
    bool sent_any_ = false;
    const VideoState* video_ = nullptr;
    DisplayMode mode_ = DisplayMode::text;
    std::int64_t last_sent_retrace_ = -2;
    TerminalStats stats_;

    // The end on a terminal that stopped reading: a descriptor of it that never waits.
    bool stopped_reading_ = false;
    bool screen_restored_ = false;
    bool closing_screen_lost_ = false;
    int without_waiting_fd_ = -1;

    // Keyboard.
    TerminalInput input_;

    // Last, so that its thread has stopped before what its frames use goes.
    FrameWriter writer_;
};

}  // namespace intro
