// SPDX-License-Identifier: MIT
// The desktop host: the program in a window of its own, in real time.
//
// The emulated display retraces 70 times a second by the monotonic clock, whatever the
// monitor does, and at each retrace the program waits for, the window shows the screen
// memory through the display palette as they stand at that moment (black while blanked),
// at 4:3, as large as the window allows. Keys typed into the window fill a 16-key buffer as
// the PC's keyboard buffer was filled; closing the window or SIGINT, SIGTERM or SIGHUP put
// an ESC there. The music's timer ticks run on the sound card's sample clock, or on the
// monotonic clock when the machine has no sound.
//
// How the window starts (fullscreen, size, monitor, without sound) comes from
// SdlHostOptions; its defaults are the window as it has always started.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/live/live_host.h"
#include "hosts/picture/scaling.h"
#include "hosts/sdl-audio/audio_output.h"
#include "hosts/sdl/key_translation.h"
#include "hosts/sdl/note_overlay.h"
#include "hosts/sdl/picture_layout.h"
#include "hosts/sdl/picture_look.h"
#include "hosts/sdl/present_log.h"
#include "hosts/sdl/presenter.h"
#include "platform/platform.h"
#include "sound/sound_controls.h"
#include "sound/sound_settings.h"

namespace intro {

inline constexpr const char* window_title = "Grumflax 64k intro";

// Times in nanoseconds on the monotonic clock, for measurements.
struct SdlTimingLog {
    std::vector<std::int64_t> retrace_due_ns;    // when the retrace met ended
    std::vector<std::int64_t> retrace_shown_ns;  // when its picture was handed to the window
    std::vector<std::int64_t> frame_ns;          // when the scene finished each frame
};

// How the window starts.
struct SdlHostOptions {
    bool fullscreen = false;  // fullscreen on the desktop's resolution from the start
    int scale = 0;            // the window N x 320x240; 0: the largest that fits the desktop
    int display = 0;          // which monitor, by SDL's display number
    bool no_sound = false;    // no audio device opened: the timer runs by the clock
    SoundSettings sound;      // at the start; the sound keys change it (hosts/common/host_keys.h)
    bool study_at_start = false;       // on_study runs as soon as the scene's window shows
    Scaling scaling = Scaling::sharp;  // at the start; F6 changes it
    bool crt = false;  // the CRT look (crt_window_look.h) at the start; F4 switches it
    int refresh_hz =
        0;  // fullscreen in a display mode of this rate or a multiple; 0: the desktop's
    bool variable_refresh = false;  // present each frame at its own time (a VRR display)
    std::string present_log;        // the present log's file, empty for none
};

// The window's state as the person left it, for saving: fullscreen or not, and its size as
// a whole multiple of 320x240 (0 while it still has the size it started with unasked).
struct SdlWindowState {
    bool fullscreen = false;
    int scale = 0;
    Scaling scaling = Scaling::sharp;
    bool crt = false;
    friend bool operator==(const SdlWindowState&, const SdlWindowState&) = default;
};

class SdlHost : private OwnSoundDevice<AudioOutput>, public LiveHost {
  public:
    explicit SdlHost(const SdlHostOptions& options = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Platform: the picture (the rest is LiveHost's).
    bool open_display(const VideoState& video) override;
    void set_display_mode(DisplayMode mode) override;
    void wait_retrace() override;
    void frame_finished() override;
    void show_text_console(const TextConsole& console) override;
    void shutdown() override;

    // Study mode's key (F5), a host key: the live run waits, silent, while this runs (on
    // the program's thread, from inside the wait it was in), then goes on by the real
    // clock. It returns true when the scene is to end, as ESC ends it.
    std::function<bool()> on_study;
    // Whether an end signal (SIGINT, SIGTERM, SIGHUP) came since the last call, for what
    // runs while the live run waits (study mode); it is taken, so hand it on with ESC.
    bool take_end_signal() { return live_.take_end_signal(); }
    // Frames the scene has finished so far.
    long frames_finished() const { return frames_finished_; }

    // For measurements and tests.
    void set_timing_log(SdlTimingLog* log) { timing_log_ = log; }
    AudioStats audio_stats() { return audio_.stats(); }
    SDL_Window* window() const { return window_; }
    // Whether the picture goes out through OpenGL on the display's refreshes (else through
    // SDL's renderer, without vsync), and what the presenter has done.
    bool presents_with_opengl() const { return presenter_ != nullptr; }
    PresentStats present_stats() const;
    // A look in place of the scaling's (picture_look.h); none: the scaling's again. Kept
    // across study mode and a new window.
    void set_look(std::optional<PictureLook> look);

    // The window's state now, or as it was when it closed.
    SdlWindowState window_state() const { return window_state_; }
    // The sound as the person left it elsewhere (in study mode), in force from now on.
    void set_sound_settings(const SoundSettings& sound) { live_.set_sound(sound); }
    // The note over the picture now ("volume 70 %"), empty when none shows.
    std::string sound_note_shown() const { return note_.shown(elapsed_ns()); }

  private:
    void pump_events() override;
    void handle_key_down(const SDL_KeyboardEvent& event);
    bool create_window();
    void close_window();
    void show_window();
    void present();
    void toggle_fullscreen();
    void set_fullscreen(bool fullscreen);
    void note_resize(int width, int height);
    // The window's fullscreen and size as study mode left them, taken as the person's.
    void take_window_state();
    void control_sound(SoundControl control);
    // A note over the picture for a moment ("volume 70 %", "crisp").
    void show_note(const std::string& text);
    void update_cursor(int x, int y);
    void enter_study();
    void start_presenter();
    void publish(bool frame_done);
    void set_scaling(Scaling scaling);
    void set_crt(bool crt);
    const PictureLook& crt_look();
    void output_resized();
    // Fullscreen in a display mode of options_.refresh_hz or a multiple, where there is one.
    bool enter_refresh_mode();

    SdlHostOptions options_;

    // Display.
    bool video_started_ = false;
    const VideoState* video_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    DisplayMode mode_ = DisplayMode::text;
    bool window_shown_ = false;
    SdlWindowState window_state_;
    WindowSize windowed_size_;    // the size the window has when not fullscreen
    bool close_pending_ = false;  // text mode set; the window goes at the next pump
    bool cursor_hidden_ = false;
    SdlTimingLog* timing_log_ = nullptr;
    long frames_finished_ = 0;
    bool study_pending_ = false;  // enter study mode at the next retrace

    // The note of the last sound key over the picture.
    NoteOverlay note_;

    // The picture through OpenGL on the display's refreshes; none where OpenGL cannot be had.
    std::unique_ptr<Presenter> presenter_;
    PresentLog present_log_;
    std::optional<PictureLook> look_;
    std::optional<PictureLook> crt_look_;   // made at the first use
    bool opengl_tried_ = false;             // and said why not, once
    bool refresh_said_ = false;             // a missing mode at --refresh's rate said, once
    std::int64_t last_retrace_ = 0;         // the retrace the program met last
    std::int64_t last_frame_retrace_ = -3;  // ... and the one a frame last finished after

    // Keyboard.
    KeyTranslation translation_;
};

}  // namespace intro
