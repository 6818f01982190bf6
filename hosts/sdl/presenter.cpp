// SPDX-License-Identifier: MIT
#include "hosts/sdl/presenter.h"

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "hosts/live/live_clock.h"
#include "hosts/os/precise_sleep.h"
#include "hosts/sdl/frame_conversion.h"
#include "timing/display_cadence.h"
#include "timing/machine_clock.h"

namespace intro {

namespace {

constexpr std::size_t pictures_kept = 8;
constexpr std::size_t frame_pixels = static_cast<std::size_t>(screen_width) * screen_height;
// A picture is drawn a refresh before it goes out; the program hands its frame over a
// little after the retrace it waited for ends (waking, the rest of the frame), and the
// pattern may run up to 0.6 of a refresh ahead of the scene's clock. So a refresh shows the
// frames due by its time less this lead, and each one is there when it is drawn.
constexpr std::int64_t handover_ns = 4'000'000;
std::int64_t lead_for(std::int64_t period_ps) {
    return period_ps * 16 / 10 / 1000 + handover_ns;
}
// With variable refresh a frame goes out this long after it is due.
constexpr std::int64_t variable_lead_ns = handover_ns;
// Swaps that complete this much faster than the nominal period, this many times in a row,
// do not wait for the display.
constexpr int fast_swaps_for_no_vsync = 8;

std::int64_t period_ps_of(int hz) {
    return (picoseconds_per_second + hz / 2) / hz;
}

}  // namespace

std::unique_ptr<Presenter> Presenter::start(SDL_Window* window, const PresenterSettings& settings,
                                            PresentLog* log, std::string& why) {
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
        why = "the window was not made for OpenGL";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        why = std::string("no OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    // The context is the presenter's thread's from here.
    SDL_GL_MakeCurrent(window, nullptr);
    std::unique_ptr<Presenter> presenter(new Presenter(window, context, settings, log));
    presenter->output_width_ = width;
    presenter->output_height_ = height;
    std::promise<std::string> started;
    std::future<std::string> answer = started.get_future();
    presenter->thread_ = std::thread(
        [p = presenter.get(), promise = std::move(started)]() mutable { p->run(promise); });
    why = answer.get();
    if (!why.empty())
        return nullptr;  // the thread has ended; the destructor joins it
    return presenter;
}

Presenter::Presenter(SDL_Window* window, SDL_GLContext context, const PresenterSettings& settings,
                     PresentLog* log)
    : window_(window), context_(context), settings_(settings), log_(log) {
    if (settings_.nominal_hz <= 0)
        settings_.nominal_hz = 60;
    scaling_ = settings.scaling;
    look_ = scaling_look(settings.scaling);
}

Presenter::~Presenter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    published_.notify_all();
    if (thread_.joinable())
        thread_.join();
    SDL_GL_DeleteContext(context_);
}

std::int64_t Presenter::elapsed_now() const {
    return monotonic_ns() - settings_.start_ns;
}

void Presenter::run(std::promise<std::string>& started) {
    // What SDL keeps for this thread (its error text, the current context) goes with it.
    struct ThreadEnd {
        ~ThreadEnd() { SDL_TLSCleanup(); }
    } thread_end;
#if defined(__SANITIZE_ADDRESS__)
    // The OpenGL and windowing libraries keep allocations of this thread's to the end, as
    // they do on the program's thread; they are theirs, not leaks of the presenter.
    __lsan_disable();
#endif
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        started.set_value(std::string("the OpenGL context cannot be used: ") + SDL_GetError());
        return;
    }
    GlPicture gl;
    std::string why;
    if (!gl.start(why)) {
        SDL_GL_MakeCurrent(window_, nullptr);
        started.set_value("OpenGL cannot draw the picture: " + why);
        return;
    }
    started.set_value({});
    if (settings_.variable_refresh)
        run_on_frames(gl);
    else
        run_on_refreshes(gl);
    gl.release();
    SDL_GL_MakeCurrent(window_, nullptr);
}

void Presenter::log_line(const std::string& line) {
    if (log_ != nullptr)
        log_->write(line);
}

bool Presenter::take_picture_up_to(std::int64_t retrace, Picture& current) {
    // The pictures come in the order of their retraces; the last one at or before `retrace`.
    std::size_t chosen = pictures_.size();
    for (std::size_t i = 0; i < pictures_.size() && pictures_[i].retrace <= retrace; ++i)
        chosen = i;
    if (chosen == pictures_.size())
        return false;
    for (std::size_t i = 0; i < chosen; ++i) {
        spare_.push_back(std::move(pictures_.front().pixels));
        pictures_.pop_front();
    }
    Picture& picture = pictures_.front();
    if (picture.retrace == current.retrace && picture.frame == current.frame &&
        !current.pixels.empty())
        return false;
    if (!current.pixels.empty())
        spare_.push_back(std::move(current.pixels));
    current = std::move(picture);
    pictures_.pop_front();
    return true;
}

void Presenter::draw(GlPicture& gl, Picture& current, bool upload, std::int64_t refresh,
                     std::int64_t t_ns) {
    LookFrame frame;
    PictureLook look;
    bool note_changed = false;
    NoteImage note;
    {
        std::lock_guard lock(mutex_);
        frame.output_width = output_width_;
        frame.output_height = output_height_;
        look = look_;
        const bool note_on = !note_text_.empty() && t_ns < note_until_ns_;
        if (note_changed_ || (!note_on && note_until_ns_ != 0)) {
            note_changed = true;
            if (note_on)
                note = note_image(note_text_);
            else
                note_until_ns_ = 0;
            note_changed_ = false;
        }
    }
    if (upload && !current.pixels.empty())
        gl.upload_frame(current.pixels.data());
    if (note_changed)
        gl.set_note(note);
    frame.frame = current.frame;
    frame.retrace = current.retrace;
    frame.refresh = refresh;
    frame.t_ns = t_ns;
    frame.pixels = current.pixels.empty() ? nullptr : current.pixels.data();
    gl.draw(look, frame, current.shown && !current.pixels.empty());
}

void Presenter::run_on_refreshes(GlPicture& gl) {
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0;
    const std::int64_t nominal_ps = period_ps_of(settings_.nominal_hz);
    RefreshMeasure measure = start_refresh_measure(nominal_ps);
    CadenceLock lock = start_cadence_lock(settings_.nominal_hz);
    bool paced = !vsync;
    RefreshGrid paced_grid{elapsed_now(), nominal_ps};
    std::int64_t paced_refresh = 0;
    int fast_swaps = 0;
    std::int64_t last_done = 0;
    bool measured_said = false;
    std::uint64_t changes_drawn = 0;
    PreciseSleeper sleeper;
    Picture current;
    current.retrace = -1;

    log_line("# intro present log: " +
             std::string(vsync ? "vsync on the display's refreshes"
                               : "no vsync here: paced by the clock") +
             ", its mode says " + std::to_string(settings_.nominal_hz) + " Hz\n");
    for (;;) {
        // The refresh the picture drawn now goes out at, and when.
        const RefreshGrid& grid = paced ? paced_grid : measure.grid;
        std::int64_t next =
            paced ? paced_refresh + 1 : (measure.count == 0 ? 0 : measure.refreshes + 1);
        const std::int64_t now = elapsed_now();
        if (measure.count > 0 || paced) {
            // Late by more than a refresh (the machine was busy): the next one still to come.
            next = std::max(next, refresh_nearest(grid, now) + 1);
        }
        const std::int64_t next_ns =
            measure.count == 0 && !paced ? now + nominal_ps / 1000 : refresh_time_ns(grid, next);
        if (paced)
            sleeper.sleep_until(settings_.start_ns + refresh_time_ns(grid, next - 1));
        const int rate_hz = pattern_rate_hz(refresh_rate_mhz(grid), lock.rate_hz);
        if (rate_hz != lock.rate_hz) {
            const std::int64_t slips = lock.slips;
            lock = start_cadence_lock(rate_hz);
            lock.slips = slips;
        }
        bool upload = false;
        bool redraw = !paced;
        {
            std::unique_lock guard(mutex_);
            if (stop_)
                break;
            // Without vsync a picture that has not changed need not go out again.
            redraw = redraw || changes_ != changes_drawn ||
                     (note_until_ns_ != 0 && next_ns >= note_until_ns_);
            changes_drawn = changes_;
            const std::int64_t due_offset = retrace_end_ns(parity_ + 1);
            const std::int64_t k =
                frame_for_refresh(lock, next, next_ns - due_offset, lead_for(grid.period_ps));
            const std::int64_t target = retraces_per_frame * k + parity_ + 1;
            upload = take_picture_up_to(target, current);
            if (current.frame_done && current.retrace + retraces_per_frame <= target)
                ++stats_.late;
            stats_.slips = lock.slips;
        }
        if (!upload && !redraw) {
            paced_refresh = next;
            continue;
        }
        draw(gl, current, upload, next, next_ns);
        const std::int64_t handed = elapsed_now();
        SDL_GL_SwapWindow(window_);
        gl.finish();
        const std::int64_t done = elapsed_now();
        std::int64_t refresh = next;
        if (paced) {
            paced_refresh = next;
        } else {
            refresh = note_refresh(measure, done);
            // Swaps that do not wait for the display: pace by the clock from here.
            fast_swaps =
                measure.count > 1 && done - last_done < nominal_ps / 4000 ? fast_swaps + 1 : 0;
            if (fast_swaps >= fast_swaps_for_no_vsync) {
                paced = true;
                paced_grid = RefreshGrid{done, nominal_ps};
                paced_refresh = 0;
                log_line("# the swaps do not wait for the display: paced by the clock at " +
                         std::to_string(settings_.nominal_hz) + " Hz from here; it may tear\n");
            }
        }
        last_done = done;
        if (!paced && !measured_said && measure.count == RefreshMeasure::window) {
            measured_said = true;
            log_line("# " + describe_cadence(refresh_rate_mhz(measure.grid), lock.rate_hz) + "\n");
        }
        log_line(present_line(handed, refresh, current.frame, current.retrace));
        std::lock_guard guard(mutex_);
        ++stats_.presented;
        stats_.refreshes = refresh;
        stats_.rate_mhz = refresh_rate_mhz(paced ? paced_grid : measure.grid);
        stats_.paced_by_clock = paced;
    }
}

void Presenter::run_on_frames(GlPicture& gl) {
    SDL_GL_SetSwapInterval(1);
    log_line("# intro present log: variable refresh, each frame at its own time\n");
    PreciseSleeper sleeper;
    Picture current;
    current.retrace = -1;
    std::int64_t swaps = 0;
    for (;;) {
        std::int64_t due_ns = 0;
        {
            std::unique_lock guard(mutex_);
            // Waits for a newer picture, and redraws the one there now and then for the note
            // and a new size.
            published_.wait_for(guard, std::chrono::milliseconds(100), [&] {
                return stop_ || (!pictures_.empty() && pictures_.back().retrace > current.retrace);
            });
            if (stop_)
                break;
            if (!pictures_.empty())
                due_ns = retrace_end_ns(pictures_.front().retrace) + variable_lead_ns;
        }
        if (due_ns > 0)
            sleeper.sleep_until(settings_.start_ns + due_ns);
        bool upload = false;
        {
            std::lock_guard guard(mutex_);
            // The last picture due by now: one that has waited too long gives way.
            upload = take_picture_up_to(retraces_ended(elapsed_now() - variable_lead_ns), current);
        }
        const std::int64_t now = elapsed_now();
        draw(gl, current, upload, -1, now);
        SDL_GL_SwapWindow(window_);
        ++swaps;
        log_line(present_line(now, -1, current.frame, current.retrace));
        std::lock_guard guard(mutex_);
        ++stats_.presented;
        stats_.refreshes = swaps;
    }
}

void Presenter::publish(const VideoState& video, bool shown, std::int64_t retrace, long frame,
                        bool frame_done) {
    std::vector<std::uint32_t> pixels;
    {
        std::lock_guard guard(mutex_);
        if (!spare_.empty()) {
            pixels = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    pixels.resize(frame_pixels);
    if (shown)
        convert_frame(video, pixels.data(), screen_width * static_cast<int>(sizeof(std::uint32_t)));
    {
        std::lock_guard guard(mutex_);
        if (frame_done)
            parity_ = static_cast<int>((retrace - 1) & 1);
        // A picture for the same retrace replaces the one before it.
        if (!pictures_.empty() && pictures_.back().retrace == retrace) {
            spare_.push_back(std::move(pictures_.back().pixels));
            pictures_.pop_back();
        }
        pictures_.push_back(Picture{std::move(pixels), shown, retrace, frame, frame_done});
        while (pictures_.size() > pictures_kept) {
            spare_.push_back(std::move(pictures_.front().pixels));
            pictures_.pop_front();
        }
    }
    published_.notify_one();
}

void Presenter::set_output_size(int width, int height) {
    std::lock_guard guard(mutex_);
    ++changes_;
    output_width_ = width;
    output_height_ = height;
}

void Presenter::set_scaling(Scaling scaling) {
    std::lock_guard guard(mutex_);
    ++changes_;
    scaling_ = scaling;
    if (!look_override_)
        look_ = scaling_look(scaling);
}

void Presenter::set_look(std::optional<PictureLook> look) {
    std::lock_guard guard(mutex_);
    ++changes_;
    look_override_ = look.has_value();
    look_ = look ? std::move(*look) : scaling_look(scaling_);
}

void Presenter::show_note(const std::string& text, std::int64_t until_ns) {
    std::lock_guard guard(mutex_);
    ++changes_;
    note_text_ = text;
    note_until_ns_ = until_ns;
    note_changed_ = true;
}

PresentStats Presenter::stats() const {
    std::lock_guard guard(mutex_);
    return stats_;
}

}  // namespace intro
