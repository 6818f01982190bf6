// SPDX-License-Identifier: MIT
#include "apps/intro/study_window.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/intro/study_frame_file.h"
#include "apps/intro/study_range_out.h"
#include "apps/intro/study_window_sound.h"
#include "capture/output_file.h"
#include "hosts/common/host_keys.h"
#include "hosts/live/live_clock.h"
#include "hosts/picture/picture_rect.h"
#include "hosts/picture/picture_shape.h"
#include "sound/sound_controls.h"
#include "study/seek_progress.h"
#include "study/study_canvas.h"
#include "study/study_split.h"

namespace intro {

namespace {

constexpr std::int64_t redraw_ns = 1'000'000'000 / 70;
// A seek runs this long between two looks at the window's events and a redraw of how far it
// has come.
constexpr std::int64_t seek_slice_ns = 30'000'000;

// The key's name as the study table names keys ("Left", "PageUp", "Space", "S", "5").
std::string key_name(SDL_Keycode symbol) {
    // SDL may reuse the buffer behind this name on its next call, so it is copied into a string
    // here.
    return SDL_GetKeyName(symbol);
}

class StudyWindow {
  public:
    StudyWindow(SDL_Window* window, StudySession& session, const StudyWindowOptions& options)
        : window_(window),
          renderer_(SDL_GetRenderer(window)),
          session_(session),
          options_(options),
          sound_settings_(options.sound_settings),
          sound_(session.machine(), options.sound_settings, options.sound) {
        SDL_StartTextInput();
        // The pieces are placed in the output's own pixels.
        if (renderer_ != nullptr) {
            SDL_RenderSetLogicalSize(renderer_, 0, 0);
            SDL_RenderSetIntegerScale(renderer_, SDL_FALSE);
        }
    }

    ~StudyWindow() {
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        if (split_texture_ != nullptr)
            SDL_DestroyTexture(split_texture_);
        if (renderer_ != nullptr) {
            // The live run draws on the window's whole output again.
            SDL_RenderSetLogicalSize(renderer_, 0, 0);
        }
    }

    StudyWindowEnd run() {
        if (renderer_ == nullptr)
            return StudyWindowEnd::leave;
        if (options_.open_at > 0)
            begin_seek(options_.open_at, true);
        std::int64_t last_ns = monotonic_ns();
        for (;;) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                if (const auto end = handle(event))
                    return *end;
            }
            if (options_.end_requested && options_.end_requested())
                return StudyWindowEnd::end;
            if (session_.seeking()) {
                run_seek_slice();
                // The time a seek took is not played.
                last_ns = monotonic_ns();
                if (session_.seeking()) {
                    draw();
                    continue;
                }
                jumped_ = true;
                if (save_on_arrival_)
                    save();
                save_on_arrival_ = false;
            }
            // A jump starts the sound again from the frame jumped to, before playing on.
            if (jumped_)
                sound_.update(session_.playback.sounding(), true);
            jumped_ = false;
            const std::int64_t now = monotonic_ns();
            const long loop_jumps = session_.loop_jumps;
            session_.advance(now - last_ns);
            last_ns = now;
            sound_.update(session_.playback.sounding(), session_.loop_jumps != loop_jumps);
            take_range_out();
            session_.update_difference();
            draw();
            const std::int64_t spent = monotonic_ns() - now;
            if (spent < redraw_ns)
                SDL_Delay(static_cast<Uint32>((redraw_ns - spent) / 1'000'000));
        }
    }

    const SoundSettings& sound_settings() const { return sound_settings_; }

  private:
    std::optional<StudyWindowEnd> handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                return StudyWindowEnd::end;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    return StudyWindowEnd::end;
                if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                    pointer_.reset();
                break;
            case SDL_KEYDOWN:
                return key_down(event.key);
            case SDL_TEXTINPUT:
                if (session_.typing) {
                    session_.type(event.text.text);
                    break;
                }
                // Keys that are a character on some layouts only ("?" is shifted on most).
                if (!session_.playing_on && std::string_view(event.text.text) == "?")
                    return act(StudyAction::help);
                break;
            case SDL_MOUSEWHEEL:
                // One frame a notch over the picture or the timeline, away from you forwards.
                if (!session_.playing_on && pointer_ && event.wheel.y != 0 &&
                    ((pointer_->first < screen_width && pointer_->second < screen_height) ||
                     on_timeline(pointer_->first, pointer_->second))) {
                    const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                            ? -event.wheel.y
                                            : event.wheel.y;
                    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
                        act(notches > 0 ? StudyAction::frame_forward : StudyAction::frame_back);
                }
                break;
            case SDL_MOUSEMOTION:
                pointer_ = pointer_at(event.motion.x, event.motion.y);
                if (splitting_) {
                    move_split(event.motion.x);
                    break;
                }
                if (dragging_ && pointer_)
                    seek_to_timeline(pointer_->first);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    pointer_ = pointer_at(event.button.x, event.button.y);
                    if (on_split_line(event.button.x, event.button.y)) {
                        splitting_ = true;
                    } else if (pointer_ && on_timeline(pointer_->first, pointer_->second)) {
                        dragging_ = true;
                        seek_to_timeline(pointer_->first);
                    } else if (pointer_ && pointer_->first < screen_width &&
                               pointer_->second < screen_height) {
                        // A click or a tap on the picture sets the probe there.
                        session_.set_probe(pointer_->first, pointer_->second);
                    }
                }
                break;
            case SDL_MOUSEBUTTONUP:
                dragging_ = false;
                splitting_ = false;
                break;
            default:
                break;
        }
        return std::nullopt;
    }

    // The split's line is shown, and window point (x, y) is on it or a few device pixels
    // either side, over the picture.
    bool on_split_line(int x, int y) const {
        if (!session_.split_shown || session_.help_shown || session_.playing_on)
            return false;
        const CanvasRect& picture = layout_.picture;
        const int dx = static_cast<int>(x * points_to_pixels_);
        const int dy = static_cast<int>(y * points_to_pixels_);
        const int line = picture.x + split_column(picture.width, session_.split_at);
        const int reach = std::max(4, 3 * layout_.scale);
        return dy >= picture.y && dy < picture.y + picture.height && dx >= line - reach &&
               dx <= line + reach;
    }

    void move_split(int x) {
        const CanvasRect& picture = layout_.picture;
        session_.split_at =
            split_at_column(picture.width, static_cast<int>(x * points_to_pixels_) - picture.x);
    }

    // The picture split: crisp left of the line, the CRT look at the picture's size right of
    // it, and the line.
    void draw_split() {
        const CanvasRect& to = layout_.picture;
        if (to.width <= 0 || to.height <= 0)
            return;
        const std::vector<std::uint8_t>& rgb =
            split_.picture(session_.shown(), to.width, to.height, session_.split_at);
        if (split_texture_ == nullptr || split_width_ != to.width || split_height_ != to.height) {
            if (split_texture_ != nullptr)
                SDL_DestroyTexture(split_texture_);
            split_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                               SDL_TEXTUREACCESS_STREAMING, to.width, to.height);
            split_width_ = to.width;
            split_height_ = to.height;
        }
        // Under the picture, once it is shown and again when its size changes what it shows.
        std::string look = split_look_text(to.height);
        if (look != split_note_)
            session_.note = look;
        split_note_ = std::move(look);
        if (split_texture_ == nullptr)
            return;
        SDL_UpdateTexture(split_texture_, nullptr, rgb.data(), to.width * 3);
        const SDL_Rect target{to.x, to.y, to.width, to.height};
        SDL_RenderCopy(renderer_, split_texture_, nullptr, &target);
        const int line = to.x + split_column(to.width, session_.split_at);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderDrawLine(renderer_, line - 1, to.y, line - 1, to.y + to.height - 1);
        SDL_RenderDrawLine(renderer_, line + 1, to.y, line + 1, to.y + to.height - 1);
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderDrawLine(renderer_, line, to.y, line, to.y + to.height - 1);
    }

    void seek_to_timeline(int x) {
        begin_seek(timeline_frame_at(session_, x), false);
        jumped_ = true;
    }

    void begin_seek(long frame, bool widen) {
        session_.begin_go_to(frame, widen);
        seek_begun();
    }

    void seek_begun() { seek_slices_.begin(monotonic_ns()); }

    void run_seek_slice() {
        if (!seek_slices_.run(session_, seek_slice_ns, monotonic_ns))
            return;
        if (const std::optional<std::string> pace = seek_slices_.take_pace_line())
            std::fprintf(stderr, "intro: %s\n", pace->c_str());
    }

    std::optional<StudyWindowEnd> key_down(const SDL_KeyboardEvent& key) {
        const SDL_Keycode symbol = key.keysym.sym;
        if (session_.typing) {
            // The place to go to is being typed: its characters come as text; these keys
            // finish it, and Escape gives it up rather than ending the scene.
            if (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER) {
                // As a seek in slices: a far frame shows its progress and can be stopped.
                if (session_.begin_go_to_typed())
                    seek_begun();
                jumped_ = true;
            } else if (symbol == SDLK_ESCAPE) {
                session_.cancel_typed();
            } else if (symbol == SDLK_BACKSPACE) {
                session_.erase_typed();
            }
            return std::nullopt;
        }
        if (symbol == SDLK_ESCAPE)
            return StudyWindowEnd::end;
        const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        std::optional<StudyAction> action;
        if (const std::optional<HostKey> host_key =
                host_key_of_usb_usage(static_cast<int>(key.keysym.scancode), alt)) {
            if (!host_key_acts(*host_key, key.repeat != 0))
                return std::nullopt;
            switch (host_key->kind) {
                case HostKeyKind::fullscreen: {
                    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    return std::nullopt;
                }
                case HostKeyKind::sound:
                    sound_settings_ = controlled(sound_settings_, host_key->control);
                    sound_.set_sound(sound_settings_);
                    return std::nullopt;
                case HostKeyKind::study:
                    action = StudyAction::enter_or_leave;
                    break;
                case HostKeyKind::scaling:  // the live window's picture
                case HostKeyKind::look:
                    return std::nullopt;
            }
        } else {
            const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
            const bool arrow = symbol == SDLK_LEFT || symbol == SDLK_RIGHT || symbol == SDLK_UP ||
                               symbol == SDLK_DOWN;
            action = study_action_of_key((shift && arrow ? "Shift+" : "") + key_name(symbol));
        }
        if (!action)
            return std::nullopt;
        if (session_.playing_on) {
            // Playing on, as the live run: F5 comes back to study mode; the program drops
            // every other key, and so does this.
            if (*action == StudyAction::enter_or_leave && key.repeat == 0) {
                session_.back_to_study();
                std::fprintf(stderr, "intro: study mode again at frame %ld\n",
                             session_.machine().frame());
            }
            return std::nullopt;
        }
        // Held stepping keys step on; the others act once a press.
        if (key.repeat != 0 && frames_of_action(*action) == 0)
            return std::nullopt;
        return act(*action);
    }

    std::optional<StudyWindowEnd> act(StudyAction action) {
        const long before = session_.machine().frame();
        const StudyHostTask task = session_.apply(action);
        switch (task) {
            case StudyHostTask::leave:
                // The run plays on from the frame shown, in the study run's time, until F5
                // brings study mode back or ESC ends the scene.
                session_.play_on();
                jumped_ = true;
                std::fprintf(stderr, "intro: playing on from frame %ld\n",
                             session_.machine().frame());
                return std::nullopt;
            case StudyHostTask::save_frame:
                // S during a seek saves the frame it goes to, once there.
                if (session_.seeking())
                    save_on_arrival_ = true;
                else
                    save();
                break;
            case StudyHostTask::range_out:
            case StudyHostTask::range_video:
                if (range_out_)
                    finish_range_out();  // E or V again stops it
                else
                    range_out_ = start_range_out(session_, task, options_.save_folder);
                break;
            case StudyHostTask::none:
                break;
        }
        if (action == StudyAction::stop_seek)
            save_on_arrival_ = false;
        if (session_.machine().frame() != before)
            jumped_ = true;
        return std::nullopt;
    }

    // A few frames of the range being taken out a redraw, so that the window goes on.
    void take_range_out() {
        if (!range_out_)
            return;
        if (range_out_->step(4))
            session_.note = range_out_->progress_note();
        else
            finish_range_out();
    }

    void finish_range_out() {
        const std::vector<std::string> report = range_out_->report();
        for (const std::string& line : report)
            std::fprintf(stderr, "%s%s\n", line.starts_with("  ") ? "" : "intro: ", line.c_str());
        session_.note = report.front();
        range_out_.reset();
    }

    // Study mode reports on standard error: standard output stays the closing screen's.
    void save() {
        try {
            const std::string path = save_shown_frame(session_, options_.save_folder);
            std::fprintf(stderr, "intro: saved %s\n", path.c_str());
            if (session_.layers.all_shown())
                std::fprintf(stderr, "  the same frame: %s\n",
                             capture_command_for(session_.machine(), options_.save_folder).c_str());
            session_.note = "saved " + path;
        } catch (const OutputError& error) {
            std::fprintf(stderr, "intro: %s\n", error.what());
            session_.note = "not saved: " + std::string(error.what());
        }
    }

    // The output's size in device pixels, and the factor from the window's points (the
    // mouse's) to them.
    void measure_output() {
        SDL_GetRendererOutputSize(renderer_, &output_width_, &output_height_);
        int points_width = 0;
        int points_height = 0;
        SDL_GetWindowSize(window_, &points_width, &points_height);
        points_to_pixels_ =
            points_width > 0 ? static_cast<double>(output_width_) / points_width : 1.0;
    }

    // The canvas point under the mouse at window point (x, y).
    std::optional<std::pair<int, int>> pointer_at(int x, int y) const {
        if (session_.help_shown || session_.playing_on)
            return std::nullopt;
        return canvas_point(layout_, static_cast<int>(x * points_to_pixels_),
                            static_cast<int>(y * points_to_pixels_));
    }

    void copy(int x, int y, int w, int h, const CanvasRect& to) {
        const SDL_Rect source{x, y, w, h};
        const SDL_Rect target{to.x, to.y, to.width, to.height};
        SDL_RenderCopy(renderer_, texture_, &source, &target);
    }

    void draw() {
        draw_study_canvas(session_, pointer_, canvas_,
                          session_.seeking() ? seek_slices_.progress_text() : std::string());
        if (texture_ == nullptr || texture_width_ != canvas_.width ||
            texture_height_ != canvas_.height) {
            if (texture_ != nullptr)
                SDL_DestroyTexture(texture_);
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  canvas_.width, canvas_.height);
            texture_width_ = canvas_.width;
            texture_height_ = canvas_.height;
            if (texture_ != nullptr)
                SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        }
        if (texture_ == nullptr)
            return;
        SDL_UpdateTexture(texture_, nullptr, canvas_.pixels.data(),
                          canvas_.width * static_cast<int>(sizeof(std::uint32_t)));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        measure_output();
        layout_ = layout_study_window(output_width_, output_height_, session_.panel_shown);
        if (session_.playing_on) {
            // The picture alone at the 4:3 shape it was shown at, as large as fits, centred.
            const PictureRect to = picture_rect(output_width_, output_height_);
            copy(0, 0, screen_width, screen_height, {to.x, to.y, to.width, to.height});
        } else if (session_.help_shown) {
            // The list over everything: the whole canvas at the largest whole scale.
            const int scale = std::max(
                1, std::min(output_width_ / canvas_.width, output_height_ / canvas_.height));
            copy(0, 0, canvas_.width, canvas_.height,
                 {(output_width_ - canvas_.width * scale) / 2,
                  (output_height_ - canvas_.height * scale) / 2, canvas_.width * scale,
                  canvas_.height * scale});
        } else {
            copy(0, 0, screen_width, screen_height, layout_.picture);
            if (session_.split_shown)
                draw_split();
            else
                split_note_.clear();
            copy(0, screen_height, screen_width, study_status_y - screen_height, layout_.timeline);
            copy(0, study_status_y, screen_width, layout_.status.height / layout_.scale,
                 layout_.status);
            if (session_.panel_shown)
                copy(study_panel_x, 0, study_panel_width, study_canvas_height, layout_.panel);
        }
        SDL_RenderPresent(renderer_);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    StudySession& session_;
    StudyWindowOptions options_;
    SoundSettings sound_settings_;
    StudyWindowSound sound_;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0;
    int texture_height_ = 0;
    std::unique_ptr<StudyRangeOut> range_out_;
    int output_width_ = 0;
    int output_height_ = 0;
    double points_to_pixels_ = 1.0;
    StudyWindowLayout layout_;
    StudyCanvas canvas_;
    std::optional<std::pair<int, int>> pointer_;
    bool dragging_ = false;
    bool splitting_ = false;  // the split's line is being dragged
    StudySplit split_;
    SDL_Texture* split_texture_ = nullptr;
    int split_width_ = 0;
    int split_height_ = 0;
    std::string split_note_;  // the look the split last said it shows
    bool jumped_ = true;
    SeekInSlices seek_slices_;
    bool save_on_arrival_ = false;
};

}  // namespace

StudyWindowResult run_study_window(SDL_Window* window, StudySession& session,
                                   const StudyWindowOptions& options) {
    StudyWindow study(window, session, options);
    const StudyWindowEnd end = study.run();
    return {end, study.sound_settings()};
}

}  // namespace intro
