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
            session_.advance(now - last_ns);
            last_ns = now;
            sound_.update(session_.playback.sounding(), false);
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
                // Keys that are a character on some layouts only ("?" is shifted on most).
                if (std::string_view(event.text.text) == "?")
                    return act(StudyAction::help);
                break;
            case SDL_MOUSEMOTION:
                pointer_ = std::make_pair(event.motion.x, event.motion.y);
                if (dragging_)
                    seek_to_timeline(event.motion.x);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT &&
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
            }
        } else {
            action = study_action_of_key(key_name(symbol));
        }
        if (!action)
            return std::nullopt;
        // Held stepping keys step on; the others act once a press.
        if (key.repeat != 0 && frames_of_action(*action) == 0)
            return std::nullopt;
        return act(*action);
    }

    std::optional<StudyWindowEnd> act(StudyAction action) {
        const long before = session_.machine().frame();
        switch (session_.apply(action)) {
            case StudyHostTask::leave:
                return StudyWindowEnd::leave;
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
        if (texture_ == nullptr || texture_width_ != canvas_.width) {
            if (texture_ != nullptr)
                SDL_DestroyTexture(texture_);
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  canvas_.width, canvas_.height);
            texture_width_ = canvas_.width;
            SDL_RenderSetLogicalSize(renderer_, canvas_.width, canvas_.height);
            // Whole multiples when the window allows one; smaller windows still see it all.
            int width = 0;
            int height = 0;
            SDL_GetRendererOutputSize(renderer_, &width, &height);
            SDL_RenderSetIntegerScale(renderer_, width >= canvas_.width && height >= canvas_.height
                                                     ? SDL_TRUE
                                                     : SDL_FALSE);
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
