// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_host.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "hosts/common/host_keys.h"
#include "hosts/live/live_clock.h"
#include "hosts/os/quiet_stderr.h"
#include "hosts/os/terminal_console.h"
#include "hosts/sdl/crt_window_look.h"
#include "hosts/sdl/frame_conversion.h"
#include "hosts/sdl/picture_layout.h"
#include "hosts/sdl/window_fit.h"
#include "timing/display_cadence.h"

namespace intro {

namespace {

constexpr std::int64_t sound_note_ns = 1'500'000'000;  // a sound key's note over the picture

// SDL offers an offscreen and a dummy video driver when no real display is there; they
// count as a display only when the user asked for them by name.
bool driver_named_in(std::string_view driver, const char* requested) {
    if (requested == nullptr)
        return false;
    std::string_view list(requested);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name.size() == driver.size() &&
            SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) {
            return true;
        }
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool video_driver_is_a_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    const std::string_view name(driver);
    if (name != "offscreen" && name != "dummy")
        return true;
    return driver_named_in(name, SDL_getenv("SDL_VIDEODRIVER"));
}

// A display's usable area (without the desktop's panels), if SDL can tell.
std::optional<DesktopArea> usable_area(int display) {
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 ||
        usable.h <= 0)
        return std::nullopt;
    return DesktopArea{usable.x, usable.y, usable.w, usable.h};
}

bool is_fullscreen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace

SdlHost::SdlHost(const SdlHostOptions& options)
    : LiveHost(audio_, options.no_sound, options.sound), options_(options) {
    window_state_.fullscreen = options.fullscreen;
    window_state_.scale = options.scale;
    window_state_.scaling = options.scaling;
    window_state_.crt = options.crt;
    if (options.crt)
        look_ = crt_look();
    study_pending_ = options.study_at_start;
    // main is the program's own (SDL_MAIN_HANDLED), not SDL's replacement for it.
    SDL_SetMainReady();
    // The host handles SIGINT and SIGTERM itself (EndSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without OpenGL the picture goes out through SDL's renderer at each retrace the program
    // meets, which come from the clock, never from the monitor: no vsync there.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, window_title);
}

SdlHost::~SdlHost() {
    shutdown();
}

// --- Display ------------------------------------------------------------------------------

bool SdlHost::open_display(const VideoState& video) {
    if (!video_started_) {
        bool started = false;
        {
            // Without a Wayland display its client library complains of a missing
            // compositor while SDL looks for one; X11 or no display at all is the answer.
            std::optional<QuietStderr> quiet;
            if (SDL_getenv("WAYLAND_DISPLAY") == nullptr)
                quiet.emplace();
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        }
        if (!started)
            return false;
        video_started_ = true;
        if (!video_driver_is_a_display()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            video_started_ = false;
            return false;
        }
    }
    if (!options_.present_log.empty() && !present_log_.is_open()) {
        const std::string error = present_log_.open(options_.present_log);
        if (!error.empty())
            std::fprintf(stderr, "intro: %s\n", error.c_str());
        options_.present_log.clear();
    }
    if (window_ == nullptr && !create_window()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_started_ = false;
        return false;
    }
    video_ = &video;
    display_opened();
    return true;
}

bool SdlHost::create_window() {
    int display = options_.display;
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) {
        std::fprintf(stderr, "intro: there is no display %d; the window opens on display 0\n",
                     display);
        display = 0;
        options_.display = 0;
    }
    // A window the person resized (or asked a size for) opens at that size again, as far as
    // it fits the desktop.
    WindowSize size = scaled_window_size(window_state_.scale > 0 ? window_state_.scale : 2);
    int x = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
    int y = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
    if (const std::optional<DesktopArea> area = usable_area(display)) {
        const WindowPlace place = window_place(window_state_.scale, *area);
        size = place.size;
        x = place.x;
        y = place.y;
    }
    // Made for OpenGL, the presenter's; and where that cannot be had, SDL's renderer would
    // otherwise destroy a window without it and make a new one in its place, so that the
    // window the desktop was first told of is gone before it ever shows.
    constexpr Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    window_ =
        SDL_CreateWindow(window_title, x, y, size.width, size.height, flags | SDL_WINDOW_OPENGL);
    if (window_ == nullptr)
        window_ = SDL_CreateWindow(window_title, x, y, size.width, size.height, flags);
    if (window_ == nullptr)
        return false;
    windowed_size_ = size;
    // Made fullscreen after it has its size, which it takes again when it leaves fullscreen.
    if (window_state_.fullscreen)
        set_fullscreen(true);
    SDL_SetWindowMinimumSize(window_, 320, 240);
    start_presenter();
    if (presenter_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ != nullptr) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
        }
        if (texture_ == nullptr) {
            close_window();
            return false;
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    SDL_StartTextInput();
    window_shown_ = false;
    return true;
}

void SdlHost::close_window() {
    close_pending_ = false;
    if (cursor_hidden_) {
        SDL_ShowCursor(SDL_ENABLE);
        cursor_hidden_ = false;
    }
    note_.release();
    presenter_.reset();
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    window_shown_ = false;
}

void SdlHost::show_window() {
    if (window_shown_)
        return;
    SDL_ShowWindow(window_);
    window_shown_ = true;
    present();
}

void SdlHost::set_display_mode(DisplayMode mode) {
    mode_ = mode;
    if (mode == DisplayMode::text) {
        // Closed at the next event pump, so that a text mode set just before the next
        // graphics mode (as the program does while it prepares its pictures) does not
        // close and reopen the window.
        close_pending_ = window_ != nullptr;
        return;
    }
    close_pending_ = false;
    if (video_ == nullptr)
        return;
    if (window_ == nullptr && !create_window())
        return;
    show_window();
}

void SdlHost::start_presenter() {
    if (window_ == nullptr || presenter_ != nullptr)
        return;
    PresenterSettings settings;
    settings.scaling = window_state_.scaling;
    settings.variable_refresh = options_.variable_refresh;
    settings.start_ns = live_.start_ns();
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if ((is_fullscreen(window_) && SDL_GetWindowDisplayMode(window_, &mode) == 0) ||
        SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0)
        settings.nominal_hz = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    std::string why;
    presenter_ =
        Presenter::start(window_, settings, present_log_.is_open() ? &present_log_ : nullptr, why);
    if (presenter_ == nullptr) {
        if (!opengl_tried_)
            std::fprintf(stderr, "intro: %s; the picture goes out without vsync\n", why.c_str());
        opengl_tried_ = true;
        return;
    }
    opengl_tried_ = true;
    if (look_)
        presenter_->set_look(look_);
    output_resized();
}

PresentStats SdlHost::present_stats() const {
    return presenter_ != nullptr ? presenter_->stats() : PresentStats{};
}

void SdlHost::set_look(std::optional<PictureLook> look) {
    look_ = std::move(look);
    if (presenter_ != nullptr)
        presenter_->set_look(look_);
}

void SdlHost::set_scaling(Scaling scaling) {
    window_state_.scaling = scaling;
    if (presenter_ != nullptr)
        presenter_->set_scaling(scaling);
}

// The CRT look in place of the scaling's picture, or the scaling's again.
void SdlHost::set_crt(bool crt) {
    window_state_.crt = crt;
    set_look(crt ? std::optional<PictureLook>(crt_look()) : std::nullopt);
}

// One CRT look for the host's life: what it makes in the presenter's context is made once,
// not again at every F4 (a look let go on this thread could not delete it there).
const PictureLook& SdlHost::crt_look() {
    if (!crt_look_)
        crt_look_ = crt_window_look();
    return *crt_look_;
}

void SdlHost::output_resized() {
    if (presenter_ == nullptr || window_ == nullptr)
        return;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    presenter_->set_output_size(width, height);
}

// The picture as it stands, to the presenter: `frame_done` when the scene has just finished
// a frame, else the emulated display's picture at the retrace met.
void SdlHost::publish(bool frame_done) {
    if (presenter_ == nullptr || video_ == nullptr)
        return;
    const bool shown = mode_ == DisplayMode::graphics_320x200 && !video_->blanked;
    presenter_->publish(*video_, shown, last_retrace_, frames_finished_, frame_done);
}

void SdlHost::wait_retrace() {
    const RetraceWait wait = live_.wait_retrace();
    const std::int64_t met_ns = elapsed_ns();
    last_retrace_ = wait.retrace;
    if (mode_ == DisplayMode::graphics_320x200 && window_shown_) {
        // With the presenter, the scene's frames go out as they finish; the retraces' own
        // pictures only while no frame finishes (the pictures made blanked before the scene).
        if (presenter_ == nullptr)
            present();
        else if (last_retrace_ - last_frame_retrace_ > retraces_per_frame)
            publish(false);
    }
    if (timing_log_ != nullptr) {
        timing_log_->retrace_due_ns.push_back(live_.start_ns() + wait.until_ns);
        timing_log_->retrace_shown_ns.push_back(live_.start_ns() + met_ns);
    }
    pump_events();
    if (study_pending_ && mode_ == DisplayMode::graphics_320x200 && window_shown_)
        enter_study();
}

void SdlHost::enter_study() {
    study_pending_ = false;
    if (!on_study)
        return;
    live_.pause_sound(true);
    // Study mode draws through SDL's renderer on the window: the presenter hands it over.
    const bool presented = presenter_ != nullptr;
    if (presented) {
        presenter_.reset();
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    const bool end = on_study();
    if (presented) {
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        start_presenter();
    }
    live_.pause_sound(false);
    // The window as study mode left it (its keys and the person's resizing went to it).
    take_window_state();
    // The live run goes on from the real clock's present: the retraces missed are skipped.
    live_.skip_missed_retraces();
    if (end)
        live_.request_end();
    else if (window_shown_)
        present();
}

void SdlHost::frame_finished() {
    ++frames_finished_;
    last_frame_retrace_ = last_retrace_;
    if (mode_ == DisplayMode::graphics_320x200 && window_shown_)
        publish(true);
    if (timing_log_ != nullptr)
        timing_log_->frame_ns.push_back(monotonic_ns());
}

void SdlHost::present() {
    if (presenter_ != nullptr) {
        publish(false);
        return;
    }
    if (renderer_ == nullptr || video_ == nullptr)
        return;
    const bool shown = mode_ == DisplayMode::graphics_320x200 && !video_->blanked;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // Without shaders every scaling is drawn by nearest neighbour in its rectangle: crisp
    // keeps its whole multiples; sharp and smooth fill the 4:3 rectangle.
    const PictureRect rect = scaled_rect(window_state_.scaling, width, height);
    if (!shown || rect.width != width || rect.height != height) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (shown) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            convert_frame(*video_, static_cast<std::uint32_t*>(pixels), pitch);
            SDL_UnlockTexture(texture_);
        }
        const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    note_.draw(renderer_, rect, elapsed_ns());
    SDL_RenderPresent(renderer_);
}

void SdlHost::toggle_fullscreen() {
    if (window_ == nullptr)
        return;
    set_fullscreen(!is_fullscreen(window_));
}

bool SdlHost::enter_refresh_mode() {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode desktop{};
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0)
        return false;
    // The display's modes at the rate or a multiple of it: the desktop's size first, then
    // the highest rate, then the largest size.
    std::optional<SDL_DisplayMode> best;
    const auto better = [&](const SDL_DisplayMode& a, const SDL_DisplayMode& b) {
        const bool a_desktop = a.w == desktop.w && a.h == desktop.h;
        const bool b_desktop = b.w == desktop.w && b.h == desktop.h;
        if (a_desktop != b_desktop)
            return a_desktop;
        if (a.refresh_rate != b.refresh_rate)
            return a.refresh_rate > b.refresh_rate;
        return a.w * a.h > b.w * b.h;
    };
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.refresh_rate <= 0 ||
            mode.refresh_rate % options_.refresh_hz != 0)
            continue;
        if (!best || better(mode, *best))
            best = mode;
    }
    if (!best) {
        if (!refresh_said_) {
            std::fprintf(stderr,
                         "intro: display %d lists no mode at %d Hz or a multiple of it; "
                         "fullscreen stays at the desktop's %d Hz\n",
                         display, options_.refresh_hz, desktop.refresh_rate);
            refresh_said_ = true;
        }
        return false;
    }
    return SDL_SetWindowDisplayMode(window_, &*best) == 0 &&
           SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
}

void SdlHost::set_fullscreen(bool fullscreen) {
    const bool in_mode = fullscreen && options_.refresh_hz > 0 && enter_refresh_mode();
    if (!in_mode &&
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return;
    // The display's rate may have changed with it: the presenter measures it afresh.
    if (presenter_ != nullptr) {
        presenter_.reset();
        start_presenter();
    }
    window_state_.fullscreen = fullscreen;
    // Over the picture the pointer hides in fullscreen; it is taken to be there until it
    // moves.
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    cursor_hidden_ = fullscreen;
}

void SdlHost::take_window_state() {
    if (window_ == nullptr)
        return;
    const bool fullscreen = is_fullscreen(window_);
    window_state_.fullscreen = fullscreen;
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    cursor_hidden_ = fullscreen;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    note_resize(width, height);
}

// Only a new size of the window (not of the fullscreen desktop, nor the window's own size
// coming back after fullscreen) counts as the person's choice of size.
void SdlHost::note_resize(int width, int height) {
    if (window_ == nullptr || is_fullscreen(window_))
        return;
    const WindowSize size{width, height};
    if (size == windowed_size_)
        return;
    windowed_size_ = size;
    // Saved no larger than fits the desktop the window is on.
    const int scale = window_scale_of(width, height);
    const std::optional<DesktopArea> area = usable_area(SDL_GetWindowDisplayIndex(window_));
    window_state_.scale = area ? scale_that_fits(scale, *area) : scale;
}

void SdlHost::update_cursor(int x, int y) {
    if (window_ == nullptr)
        return;
    bool hide = false;
    if (is_fullscreen(window_)) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        hide = scaled_rect(window_state_.scaling, width, height).contains(x, y);
    }
    if (hide != cursor_hidden_) {
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
        cursor_hidden_ = hide;
    }
}

// --- Events and keys ----------------------------------------------------------------------

void SdlHost::pump_events() {
    if (close_pending_ && mode_ == DisplayMode::text)
        close_window();
    if (video_started_) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    live_.request_end();
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                        live_.request_end();
                    else if (event.window.event == SDL_WINDOWEVENT_RESIZED)
                        note_resize(event.window.data1, event.window.data2);
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        output_resized();
                    break;
                case SDL_KEYDOWN:
                    handle_key_down(event.key);
                    break;
                case SDL_TEXTINPUT:
                    translate_text(translation_, event.text.text, live_.keys());
                    break;
                case SDL_MOUSEMOTION:
                    update_cursor(event.motion.x, event.motion.y);
                    break;
                case SDL_AUDIODEVICEREMOVED:
                    if (event.adevice.iscapture == 0 && audio_.is_device(event.adevice.which))
                        live_.sound_device_lost();
                    break;
                default:
                    break;
            }
        }
        finish_key_events(translation_);
    }
    live_.finish_pump();
}

void SdlHost::handle_key_down(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    if (const std::optional<HostKey> host_key =
            host_key_of_usb_usage(static_cast<int>(key.scancode), alt)) {
        // The window's own keys: they never reach the program.
        finish_key_events(translation_);
        if (!host_key_acts(*host_key, event.repeat != 0))
            return;
        switch (host_key->kind) {
            case HostKeyKind::fullscreen:
                toggle_fullscreen();
                break;
            case HostKeyKind::study:
                // Entered from the next retrace, outside the event loop.
                if (on_study)
                    study_pending_ = true;
                break;
            case HostKeyKind::sound:
                control_sound(host_key->control);
                break;
            case HostKeyKind::scaling:
                set_scaling(next_scaling(window_state_.scaling));
                show_note(std::string(scaling_name(window_state_.scaling)));
                break;
            case HostKeyKind::look:
                set_crt(!window_state_.crt);
                show_note(window_state_.crt ? "crt"
                                            : std::string(scaling_name(window_state_.scaling)));
                break;
        }
        return;
    }
    translate_key_down(translation_, KeyPress{key.scancode, key.sym, key.mod}, live_.keys());
}

void SdlHost::control_sound(SoundControl control) {
    show_note(sound_note(live_.control_sound(control), control));
}

void SdlHost::show_note(const std::string& text) {
    const std::int64_t until = elapsed_ns() + sound_note_ns;
    note_.show(text, until);
    if (presenter_ != nullptr)
        presenter_->show_note(text, until);
}

// --- Text console and the end -------------------------------------------------------------

void SdlHost::show_text_console(const TextConsole& console) {
    close_window();
    write_text_console_to_stdout(console);
}

void SdlHost::shutdown() {
    live_.shutdown();
    close_window();
    // The present log gets its name once the last picture has gone out.
    if (const std::string error = present_log_.close(); !error.empty())
        std::fprintf(stderr, "intro: %s\n", error.c_str());
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_started_ = false;
    }
    video_ = nullptr;
    SDL_Quit();
}

}  // namespace intro
