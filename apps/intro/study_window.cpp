// SPDX-License-Identifier: MIT
#include "apps/intro/study_window.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "apps/intro/study_frame_file.h"
#include "apps/intro/study_sound.h"
#include "capture/output_file.h"
#include "hosts/common/host_keys.h"
#include "hosts/live/live_clock.h"
#include "hosts/picture/picture_shape.h"
#include "sound/sound_controls.h"
#include "study/study_canvas.h"

namespace intro {

namespace {

constexpr std::int64_t redraw_ns = 1'000'000'000 / 70;

// The key's name as the study table names keys ("Left", "PageUp", "Space", "S", "5").
std::string key_name(SDL_Keycode symbol) {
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
    }

    ~StudyWindow() {
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) {
            // The live run draws on the window's whole output again.
            SDL_RenderSetLogicalSize(renderer_, 0, 0);
            SDL_RenderSetIntegerScale(renderer_, SDL_FALSE);
        }
    }

    StudyWindowEnd run() {
        if (renderer_ == nullptr)
            return StudyWindowEnd::leave;
        std::int64_t last_ns = monotonic_ns();
        for (;;) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                if (const auto end = handle(event))
                    return *end;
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
                pointer_ = std::make_pair(event.motion.x, event.motion.y);
                if (dragging_)
                    seek_to_timeline(event.motion.x);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !session_.playing_on &&
                    on_timeline(event.button.x, event.button.y)) {
                    dragging_ = true;
                    seek_to_timeline(event.button.x);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                dragging_ = false;
                break;
            default:
                break;
        }
        return std::nullopt;
    }

    void seek_to_timeline(int x) {
        session_.go_to(timeline_frame_at(session_.machine(), x));
        jumped_ = true;
    }

    std::optional<StudyWindowEnd> key_down(const SDL_KeyboardEvent& key) {
        const SDL_Keycode symbol = key.keysym.sym;
        if (session_.typing) {
            // The place to go to is being typed: its characters come as text; these keys
            // finish it, and Escape gives it up rather than ending the scene.
            if (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER) {
                session_.go_to_typed();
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
                    return std::nullopt;
            }
        } else {
            action = study_action_of_key(key_name(symbol));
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
        switch (session_.apply(action)) {
            case StudyHostTask::leave:
                // The run plays on from the frame shown, in the study run's time, until F5
                // brings study mode back or ESC ends the scene.
                session_.play_on();
                jumped_ = true;
                std::fprintf(stderr, "intro: playing on from frame %ld\n",
                             session_.machine().frame());
                return std::nullopt;
            case StudyHostTask::save_frame:
                save();
                break;
            case StudyHostTask::none:
                break;
        }
        if (session_.machine().frame() != before)
            jumped_ = true;
        return std::nullopt;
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

    void draw() {
        draw_study_canvas(session_, pointer_, canvas_);
        if (texture_ == nullptr || texture_width_ != canvas_.width ||
            texture_height_ != canvas_.height) {
            if (texture_ != nullptr)
                SDL_DestroyTexture(texture_);
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  canvas_.width, canvas_.height);
            texture_width_ = canvas_.width;
            texture_height_ = canvas_.height;
            int width = 0;
            int height = 0;
            SDL_GetRendererOutputSize(renderer_, &width, &height);
            if (session_.playing_on) {
                // The picture alone at the 4:3 shape it was shown at, as large as fits.
                SDL_RenderSetLogicalSize(renderer_, shown_width, shown_height);
                SDL_RenderSetIntegerScale(renderer_, SDL_FALSE);
            } else {
                SDL_RenderSetLogicalSize(renderer_, canvas_.width, canvas_.height);
                // Whole multiples when the window allows one; smaller windows still see it all.
                SDL_RenderSetIntegerScale(
                    renderer_,
                    width >= canvas_.width && height >= canvas_.height ? SDL_TRUE : SDL_FALSE);
            }
        }
        if (texture_ == nullptr)
            return;
        SDL_UpdateTexture(texture_, nullptr, canvas_.pixels.data(),
                          canvas_.width * static_cast<int>(sizeof(std::uint32_t)));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    StudySession& session_;
    StudyWindowOptions options_;
    SoundSettings sound_settings_;
    StudySound sound_;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0;
    int texture_height_ = 0;
    StudyCanvas canvas_;
    std::optional<std::pair<int, int>> pointer_;
    bool dragging_ = false;
    bool jumped_ = true;
};

}  // namespace

StudyWindowResult run_study_window(SDL_Window* window, StudySession& session,
                                   const StudyWindowOptions& options) {
    StudyWindow study(window, session, options);
    const StudyWindowEnd end = study.run();
    return {end, study.sound_settings()};
}

}  // namespace intro
