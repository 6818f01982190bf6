// SPDX-License-Identifier: MIT
// The window's presenter: the picture goes out through OpenGL on the display's refreshes,
// with vsync (no tearing), from a thread of its own, so that the scene and the music stay on
// their own clocks and never wait for the display. The program's thread hands over each
// picture it has (publish) with the emulated retrace it was taken at; at each refresh the
// presenter shows the one the cadence rule (timing/display_cadence.h) names for it, so every
// frame is held the refreshes the pattern of the two rates gives, drawn by the look of the
// scaling (or another look, picture_look.h).
//
// The display's rate is measured from the times its swaps complete. Where the swaps do not
// wait for the display (no vsync: a virtual X display, a driver that will not), the presenter
// paces itself by the clock at the display mode's nominal rate instead, and says so in the
// present log. With variable refresh it presents each frame at its own time on the scene's
// clock instead of on a pattern.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/picture/scaling.h"
#include "hosts/sdl/gl_picture.h"
#include "hosts/sdl/picture_look.h"
#include "hosts/sdl/present_log.h"
#include "platform/video_state.h"

namespace intro {

struct PresenterSettings {
    Scaling scaling = Scaling::sharp;
    bool variable_refresh = false;  // present each frame at its own time (VRR)
    std::int64_t start_ns = 0;      // the scene clock's t0 on the monotonic clock
    int nominal_hz = 60;            // the display mode's rate (60 when it says none)
};

// What the presenter has done, for the tests and the benchmark.
struct PresentStats {
    std::int64_t presented = 0;   // pictures handed to the display
    std::int64_t refreshes = 0;   // the display's refresh count at the last one
    std::int64_t slips = 0;       // refreshes the pattern slipped by
    std::int64_t late = 0;        // refreshes whose frame was not there in time
    std::int64_t rate_mhz = 0;    // the display's rate, measured or paced
    bool paced_by_clock = false;  // no vsync: paced at the nominal rate
};

class Presenter {
  public:
    // Makes an OpenGL context on `window` (made with SDL_WINDOW_OPENGL) and starts
    // presenting. Empty, with the reason in `why`, where OpenGL 2.0 cannot be had; the
    // window is then as it was. `log` (may be null) outlives the presenter.
    static std::unique_ptr<Presenter> start(SDL_Window* window, const PresenterSettings& settings,
                                            PresentLog* log, std::string& why);
    // Stops the thread and deletes the context.
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // From the program's thread. The picture as it stands (black where not `shown`), taken
    // at emulated retrace `retrace`, with `frame` scene frames finished; `frame_done` when it
    // is a frame the scene has just finished.
    void publish(const VideoState& video, bool shown, std::int64_t retrace, long frame,
                 bool frame_done);
    void set_output_size(int width, int height);
    void set_scaling(Scaling scaling);
    // Another look in place of the scaling's; none: the scaling's again.
    void set_look(std::optional<PictureLook> look);
    // The note over the picture until `until_ns` on the scene's clock (empty text: none).
    void show_note(const std::string& text, std::int64_t until_ns);
    PresentStats stats() const;

  private:
    struct Picture {
        std::vector<std::uint32_t> pixels;
        bool shown = false;
        std::int64_t retrace = 0;
        long frame = 0;
        bool frame_done = false;
    };

    Presenter(SDL_Window* window, SDL_GLContext context, const PresenterSettings& settings,
              PresentLog* log);
    void run(std::promise<std::string>& started);
    void run_on_refreshes(GlPicture& gl);
    void run_on_frames(GlPicture& gl);
    std::int64_t elapsed_now() const;
    // Under the lock: the last picture taken at or before `retrace`, made current.
    bool take_picture_up_to(std::int64_t retrace, Picture& current);
    // Draws `current` (uploading it when new) with the look, the note and the size now.
    void draw(GlPicture& gl, Picture& current, bool upload, std::int64_t refresh,
              std::int64_t t_ns);
    void log_line(const std::string& line);

    SDL_Window* window_;
    SDL_GLContext context_;
    PresenterSettings settings_;
    PresentLog* log_;

    mutable std::mutex mutex_;
    std::condition_variable published_;
    std::deque<Picture> pictures_;
    std::vector<std::vector<std::uint32_t>> spare_;
    int parity_ = 0;  // frames finish at retraces 2k + parity + 1
    int output_width_ = 0;
    int output_height_ = 0;
    PictureLook look_;
    Scaling scaling_ = Scaling::sharp;
    bool look_override_ = false;
    std::string note_text_;
    std::int64_t note_until_ns_ = 0;
    bool note_changed_ = false;
    PresentStats stats_;
    bool stop_ = false;
    std::uint64_t changes_ = 0;  // of the size, the look or the note: a redraw is due

    std::thread thread_;
};

}  // namespace intro
