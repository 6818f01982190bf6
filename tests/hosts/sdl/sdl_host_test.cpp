// SPDX-License-Identifier: MIT
// The desktop host on SDL's offscreen video driver (asked for by name, so it counts as a
// display) and its disk sound driver: the display check, the window, the key buffer fed
// from window events, the end requests, the clocks.
#include "hosts/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "hosts/live/live_clock.h"
#include "hosts/os/system_info.h"
#include "runtime/music_player.h"
#include "tests/support/environment.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace intro {
namespace {

class SdlHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The libraries SDL loads (and unloads again at SDL_Quit) keep some allocations to
        // the end; they are theirs to keep, not leaks of the host.
        __lsan_disable();
#endif
        test::set_environment("SDL_VIDEODRIVER", "offscreen");
        test::set_environment("SDL_AUDIODRIVER", "disk");
        test::set_environment("SDL_DISKAUDIOFILE", "/dev/null");
    }
    void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    // The host with its window in graphics mode.
    void open(SdlHost& host) {
        ASSERT_TRUE(host.open_display(video_));
        host.set_display_mode(DisplayMode::graphics_320x200);
        ASSERT_NE(host.window(), nullptr);
    }

    static void push_key_down(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = symbol;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
    static void push_text(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        SDL_PushEvent(&event);
    }
    static std::string keys_taken(SdlHost& host) {
        std::string keys;
        Key key;
        while (host.take_key(key))
            keys += std::to_string(key.code) + "/" + std::to_string(key.scan) + " ";
        return keys;
    }

    VideoState video_;
};

TEST_F(SdlHostTest, OffscreenAndDummyAreNoDisplayUnlessAskedFor) {
    test::clear_environment("SDL_VIDEODRIVER");
    test::clear_environment("DISPLAY");
    test::clear_environment("WAYLAND_DISPLAY");
    test::set_environment("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");  // no compositor's socket
    SdlHost host;
    EXPECT_FALSE(host.open_display(video_));
    EXPECT_EQ(host.window(), nullptr);
}

TEST_F(SdlHostTest, TheWindowOpensInGraphicsModeAndClosesInTextMode) {
    SdlHost host;
    open(host);
    SDL_Window* window = host.window();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Grumflax 64k intro");
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width * 3, height * 4);
    EXPECT_EQ(width % 320, 0);

    // Text mode and at once graphics again (as while the pictures are prepared): the same
    // window stays.
    host.set_display_mode(DisplayMode::text);
    host.set_display_mode(DisplayMode::graphics_320x200);
    Key key;
    host.take_key(key);
    EXPECT_EQ(host.window(), window);

    host.set_display_mode(DisplayMode::text);
    host.take_key(key);
    EXPECT_EQ(host.window(), nullptr) << "text mode closes the window";
    host.set_display_mode(DisplayMode::graphics_320x200);
    EXPECT_NE(host.window(), nullptr) << "and graphics mode opens it again";
}

SdlHostOptions start_options(bool fullscreen, int scale, int display = 0, bool no_sound = false) {
    SdlHostOptions options;
    options.fullscreen = fullscreen;
    options.scale = scale;
    options.display = display;
    options.no_sound = no_sound;
    return options;
}

TEST_F(SdlHostTest, StartOptionsShapeTheWindow) {
    struct Case {
        SdlHostOptions options;
        bool fullscreen;
        int width, height;  // the window's size; 0: not checked beyond 4:3
    };
    const Case cases[] = {
        {SdlHostOptions{}, false, 0, 0},
        {start_options(false, 2), false, 640, 480},
        {start_options(false, 1), false, 320, 240},
        // (The offscreen driver gives a fullscreen window the desktop's size for good.)
        {start_options(true, 3), true, 0, 0},
        {start_options(false, 0, 7), false, 0, 0},  // no such display: the first one
    };
    for (const Case& c : cases) {
        SdlHost host(c.options);
        open(host);
        SDL_Window* window = host.window();
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen);
        EXPECT_EQ(host.window_state(), (SdlWindowState{c.options.fullscreen, c.options.scale}));
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (c.width != 0) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        } else {
            EXPECT_EQ(width * 3, height * 4);
        }
    }
}

TEST_F(SdlHostTest, TheWindowStateIsWhatThePersonLeft) {
    SdlHost host(start_options(false, 2));
    open(host);
    Key key;
    push_key_down(SDL_SCANCODE_F11, SDLK_F11);
    host.take_key(key);
    EXPECT_EQ(host.window_state(), (SdlWindowState{true, 2}));
    push_key_down(SDL_SCANCODE_F11, SDLK_F11);
    host.take_key(key);
    EXPECT_EQ(host.window_state(), (SdlWindowState{false, 2}));

    // The window's own size coming back is no choice; a new one is.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(host.window());
    event.window.event = SDL_WINDOWEVENT_RESIZED;
    event.window.data1 = 640;
    event.window.data2 = 480;
    SDL_PushEvent(&event);
    host.take_key(key);
    EXPECT_EQ(host.window_state(), (SdlWindowState{false, 2}));
    event.window.data1 = 1000;
    event.window.data2 = 700;
    SDL_PushEvent(&event);
    host.take_key(key);
    EXPECT_EQ(host.window_state(), (SdlWindowState{false, 3}));

    // Kept when the window has gone.
    host.set_display_mode(DisplayMode::text);
    host.take_key(key);
    ASSERT_EQ(host.window(), nullptr);
    EXPECT_EQ(host.window_state(), (SdlWindowState{false, 3}));
}

TEST_F(SdlHostTest, KeysOfTheWindowFillTheKeyBuffer) {
    SdlHost host;
    open(host);
    push_key_down(SDL_SCANCODE_A, SDLK_a);
    push_text("a");
    push_key_down(SDL_SCANCODE_F1, SDLK_F1);
    push_key_down(SDL_SCANCODE_F11, SDLK_F11);                   // the window's fullscreen key
    push_key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);  // and its other one
    push_key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_EQ(keys_taken(host), "97/30 0/59 27/1 ");
}

TEST_F(SdlHostTest, SoundKeysChangeTheSoundAndNeverReachTheProgram) {
    SdlHostOptions options;
    options.sound = {SpeakerVoice::clean, 50, false};
    SdlHost host(options);
    open(host);
    push_key_down(SDL_SCANCODE_F9, SDLK_F9);  // volume up
    push_key_down(SDL_SCANCODE_F9, SDLK_F9);
    push_key_down(SDL_SCANCODE_B, SDLK_b);
    push_text("b");
    push_key_down(SDL_SCANCODE_F10, SDLK_F10);  // the other voice
    push_key_down(SDL_SCANCODE_F7, SDLK_F7);    // mute
    push_key_down(SDL_SCANCODE_F8, SDLK_F8);    // volume down, and sound again
    push_key_down(SDL_SCANCODE_F7, SDLK_F7);    // mute
    EXPECT_EQ(keys_taken(host), "98/48 ");
    EXPECT_EQ(host.sound_settings().voice, SpeakerVoice::speaker);
    EXPECT_EQ(host.sound_settings().volume, 60);
    EXPECT_TRUE(host.sound_settings().muted);
    EXPECT_EQ(host.sound_note_shown(), "muted");
    EXPECT_STREQ(SDL_GetWindowTitle(host.window()), "Grumflax 64k intro");
}

TEST_F(SdlHostTest, TheBufferHoldsSixteenKeys) {
    SdlHost host;
    open(host);
    for (int i = 0; i < 20; ++i)
        push_text("x");
    Key key;
    int taken = 0;
    // Pumped once: sixteen kept, the rest dropped.
    host.take_key(key);
    ++taken;
    while (host.take_key(key))
        ++taken;
    EXPECT_EQ(taken, 16);
}

TEST_F(SdlHostTest, ClosingTheWindowPutsAnEscape) {
    for (const Uint32 type : {Uint32{SDL_QUIT}, Uint32{SDL_WINDOWEVENT}}) {
        SdlHost host;
        open(host);
        SDL_Event event{};
        event.type = type;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(host.window());
        SDL_PushEvent(&event);
        EXPECT_EQ(keys_taken(host), "27/1 ") << type;
    }
}

TEST_F(SdlHostTest, EndSignalsPutAnEscapeAndTheProgramGoesOn) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no end signals to raise in a process; its console events "
                    "come from the console";
#else
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SdlHost host;
        open(host);
        std::raise(signal);
        EXPECT_EQ(keys_taken(host), "27/1 ") << signal;
    }
#endif
}

TEST_F(SdlHostTest, AnEndRequestWaitsForRoomInAFullBuffer) {
    SdlHost host;
    open(host);
    for (int i = 0; i < 16; ++i)
        push_text("x");
    Key key;
    ASSERT_TRUE(host.take_key(key));  // pumps: the buffer fills up
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no end signals to raise in a process";
#endif
    std::raise(SIGTERM);
    int others = 1;
    while (host.take_key(key) && key.code != 27)
        ++others;
    EXPECT_EQ(key.code, 27);
    EXPECT_EQ(others, 16);
}

TEST_F(SdlHostTest, RetraceWaitsMeetDistinctRetracesAfterTheyEnd) {
    SdlHost host;
    SdlTimingLog log;
    host.set_timing_log(&log);
    open(host);
    for (int i = 0; i < 8; ++i)
        host.wait_retrace();
    ASSERT_EQ(log.retrace_due_ns.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_GE(log.retrace_shown_ns[i], log.retrace_due_ns[i]) << i;
        if (i > 0) {
            // A whole number of 1/70 s after the one before.
            const std::int64_t apart = log.retrace_due_ns[i] - log.retrace_due_ns[i - 1];
            EXPECT_GE(apart, 14'285'714) << i;
            EXPECT_LE(std::abs(apart - retrace_end_ns(retraces_ended(apart + 1))), 1) << i;
        }
    }
}

// The local time of day on the host's own clock, to the hundredth. std::time() is no
// bracket for it: it reads the coarse clock, which crosses a second up to a scheduler tick
// after the fine one the host reads.
std::int64_t local_hundredths_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::tm local = local_time(now.tv_sec);
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * hundredths_per_second +
           now.tv_nsec / 10'000'000;
}

TEST_F(SdlHostTest, TimeOfDayIsTheLocalTime) {
    SdlHost host;
    // Read between two readings of the same clock, however long the thread is held between
    // them; the span wraps when midnight (or a clock change to an earlier hour) falls in it.
    const std::int64_t before = local_hundredths_now();
    const TimeOfDay t = host.time_of_day();
    const std::int64_t after = local_hundredths_now();
    ASSERT_GE(t.hundredths, 0);
    ASSERT_LT(t.hundredths, 100);
    const std::int64_t read = hundredths_since_midnight(t);
    const bool within =
        before <= after ? before <= read && read <= after : before <= read || read <= after;
    EXPECT_TRUE(within) << read << " not in [" << before << ", " << after << "]";
}

// The music's timer, on the sound card's clock or, without sound, on the monotonic clock.
enum class Sound { card, no_device, not_asked_for };

void expect_the_timer_runs(Sound sound) {
    const bool with_sound = sound == Sound::card;
    if (sound == Sound::no_device)
        test::set_environment("SDL_AUDIODRIVER", "no-such-driver");
    SdlHost host(start_options(false, 0, 0, sound == Sound::not_asked_for));
    MusicPlayer player;
    VideoState video;
    host.attach_music_player(player);
    ASSERT_TRUE(host.open_display(video));
    EXPECT_EQ(host.has_sound(), with_sound);
    // One 16-tick note; then the queue runs dry and the player stops. The count is read
    // before the note is queued: the sound card's callback may run ticks at any moment.
    const std::int64_t first = host.ticks_run();
    play_music(player, host, "MB ML T255 L32 O2 A");
    EXPECT_TRUE(player.started.load());
    for (int i = 0; i < 1000 && player.started.load(); ++i) {
        const std::int64_t before = host.ticks_run();
        host.wait_timer_tick();
        EXPECT_GT(host.ticks_run(), before);
    }
    EXPECT_FALSE(player.started.load());
    EXPECT_GE(host.ticks_run() - first, 17);
}

TEST_F(SdlHostTest, TheTimerRunsOnTheSampleClock) {
    expect_the_timer_runs(Sound::card);
}

TEST_F(SdlHostTest, WithoutSoundTheTimerRunsOnTheClock) {
    expect_the_timer_runs(Sound::no_device);
}

TEST_F(SdlHostTest, WithNoSoundAskedForTheTimerRunsOnTheClock) {
    expect_the_timer_runs(Sound::not_asked_for);
}

}  // namespace
}  // namespace intro
