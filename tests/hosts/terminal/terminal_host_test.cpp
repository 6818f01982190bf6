// SPDX-License-Identifier: MIT
// The terminal host on a pseudo-terminal: every way out of the scene (ESC, Ctrl-C, SIGTERM,
// SIGHUP, the fatal report, a failed write) gives the terminal back as it was before the
// text is written on the normal screen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

#include "hosts/terminal/terminal_host.h"
#include "runtime/music_player.h"
#include "runtime/text_console.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace intro {
namespace {

// A pseudo-terminal whose screen side is read all the time, as a terminal would.
class FakeTerminal {
  public:
    FakeTerminal() {
        winsize size{};
        size.ws_col = 120;
        size.ws_row = 40;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
            return;
        reader_ = std::thread([this] {
            char buffer[65536];
            while (!stopping_.load()) {
                pollfd ready{master_, POLLIN, 0};
                if (poll(&ready, 1, 20) <= 0)
                    continue;
                const ssize_t got = read(master_, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                std::lock_guard lock(mutex_);
                screen_.append(buffer, static_cast<std::size_t>(got));
            }
        });
    }
    ~FakeTerminal() {
        stopping_ = true;
        if (reader_.joinable())
            reader_.join();
        if (master_ >= 0)
            close(master_);
        if (slave_ >= 0)
            close(slave_);
    }
    bool ok() const { return master_ >= 0; }
    int slave() const { return slave_; }
    void type(const std::string& bytes) const {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string screen() {
        std::lock_guard lock(mutex_);
        return screen_;
    }
    termios settings() const {
        termios now{};
        tcgetattr(slave_, &now);
        return now;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::string screen_;
    std::thread reader_;
};

bool line_mode(const termios& t) {
    return (t.c_lflag & ECHO) != 0 && (t.c_lflag & ICANON) != 0 && (t.c_lflag & ISIG) != 0;
}

// Runs retraces and reads keys for up to two seconds, until ESC comes.
bool escape_arrives(TerminalHost& host) {
    for (int i = 0; i < 140; ++i) {
        host.wait_retrace();
        Key key;
        if (host.take_key(key) && key.code == escape_key.code)
            return true;
    }
    return false;
}

enum class WayOut { esc_key, ctrl_c, sigterm, sighup, fatal_report, full_disk };

TEST(TerminalHost, EveryWayOutGivesTheTerminalBackBeforeTheText) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // libchafa keeps what its terminal database took until the process ends
#endif
    const struct {
        const char* name;
        WayOut way;
    } cases[] = {
        {"ESC", WayOut::esc_key},
        {"Ctrl-C", WayOut::ctrl_c},
        {"SIGTERM", WayOut::sigterm},
        {"SIGHUP", WayOut::sighup},
        {"the fatal report", WayOut::fatal_report},
        {"a full disk", WayOut::full_disk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.ok());
        ASSERT_TRUE(line_mode(terminal.settings()));
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        TerminalIo io;
        io.input_fd = terminal.slave();
        io.output_fd = c.way == WayOut::full_disk ? full : terminal.slave();
        io.answer_wait_ms = 0;  // nobody answers on this terminal
        TerminalHostOptions options;
        options.no_sound = true;
        options.picture = TerminalPicture::symbols;
        options.colours = TerminalColours::full;
        {
            TerminalHost host(options, io);
            VideoState video;
            video.screen.fill(7);
            video.palette.fill(40);
            ASSERT_TRUE(host.open_display(video));
            host.set_display_mode(DisplayMode::graphics_320x200);
            EXPECT_TRUE(host.holds_terminal());
            EXPECT_FALSE(line_mode(terminal.settings())) << "the keyboard is raw in the scene";
            for (int i = 0; i < 4; ++i)
                host.wait_retrace();

            switch (c.way) {
                case WayOut::esc_key:
                    terminal.type("\x1b");
                    EXPECT_TRUE(escape_arrives(host));
                    break;
                case WayOut::ctrl_c:
                    terminal.type("\x03");
                    EXPECT_TRUE(escape_arrives(host));
                    break;
                case WayOut::sigterm:
                    std::raise(SIGTERM);
                    EXPECT_TRUE(escape_arrives(host));
                    break;
                case WayOut::sighup:
                    std::raise(SIGHUP);
                    EXPECT_TRUE(escape_arrives(host));
                    break;
                case WayOut::fatal_report:
                    break;
                case WayOut::full_disk:
                    EXPECT_TRUE(escape_arrives(host));
                    break;
            }
            TextConsole console;
            reset_text_screen(console);
            print_text(console, "Disco DUCK and DIE!", true);
            host.show_text_console(console);
            EXPECT_FALSE(host.holds_terminal());
            EXPECT_TRUE(line_mode(terminal.settings()));
            host.shutdown();
        }
        EXPECT_TRUE(line_mode(terminal.settings()));
        close(full);

        if (c.way != WayOut::full_disk) {
            // Give the reader a moment to take the last bytes.
            std::string screen;
            for (int i = 0; i < 100; ++i) {
                screen = terminal.screen();
                if (screen.find("Disco DUCK") != std::string::npos)
                    break;
                usleep(10'000);
            }
            const std::size_t entered = screen.find("\x1b[?1049h");
            const std::size_t left = screen.find("\x1b[?1049l");
            const std::size_t cursor_back = screen.find("\x1b[?25h");
            const std::size_t text = screen.find("Disco DUCK");
            ASSERT_NE(entered, std::string::npos);
            ASSERT_NE(left, std::string::npos);
            ASSERT_NE(cursor_back, std::string::npos);
            ASSERT_NE(text, std::string::npos);
            EXPECT_LT(entered, left);
            EXPECT_LT(cursor_back, text);
            EXPECT_LT(left, text) << "the text goes to the normal screen";
            // One flat grey: cells of a 24-bit colour, as spaces on it or blocks in it.
            EXPECT_TRUE(screen.find("\x1b[48;2;") != std::string::npos ||
                        screen.find("\x1b[38;2;") != std::string::npos)
                << "no picture was drawn";
        }
    }
}

// A terminal that takes nothing (a stalled link): the frames are dropped, the scene is never
// held up, and the frame in hand is still there to be written when the link moves again.
TEST(TerminalHost, AStalledTerminalDropsFramesAndNeverHoldsTheSceneUp) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    FakeTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    int stalled[2];
    ASSERT_EQ(pipe(stalled), 0);
    TerminalIo io;
    io.input_fd = terminal.slave();
    io.output_fd = stalled[1];
    io.answer_wait_ms = 0;
    TerminalHostOptions options;
    options.no_sound = true;
    options.picture = TerminalPicture::symbols;
    options.colours = TerminalColours::full;
    std::string drained;
    {
        TerminalHost host(options, io);
        VideoState video;
        for (std::size_t i = 0; i < video.palette.size(); ++i)
            video.palette[i] = static_cast<std::uint8_t>(i * 7 % 64);
        ASSERT_TRUE(host.open_display(video));
        host.set_display_mode(DisplayMode::graphics_320x200);
        // A second of retraces, every frame a different noise: a frame or two fill the
        // pipe, and the one after is never written whole.
        std::uint32_t noise = 1;
        for (int retrace = 0; retrace < 70; ++retrace) {
            for (std::uint8_t& pixel : video.screen) {
                noise = noise * 1664525u + 1013904223u;
                pixel = static_cast<std::uint8_t>(noise >> 24);
            }
            host.wait_retrace();
        }
        EXPECT_GE(host.stats().frames_sent, 1);
        EXPECT_LE(host.stats().frames_sent, 3);
        EXPECT_GE(host.stats().frames_dropped, 30);

        // The link moves again: what was in hand goes out, and the end comes.
        std::thread reader([&drained, fd = stalled[0]] {
            char buffer[65536];
            ssize_t got = 0;
            while ((got = read(fd, buffer, sizeof buffer)) > 0)
                drained.append(buffer, static_cast<std::size_t>(got));
        });
        host.shutdown();
        close(stalled[1]);
        reader.join();
    }
    close(stalled[0]);
    EXPECT_NE(drained.find("\x1b[?1049l"), std::string::npos);
}

// What others do to the terminal while the scene holds it: a continue after a stop it was
// not asked for (SIGSTOP, then SIGCONT) takes the screen again and draws the whole picture,
// though nothing in it changed; keyboard settings put back into line mode from outside are
// set raw again, and ESC still ends the scene.
TEST(TerminalHost, WhatOthersDoToTheTerminalIsUndoneAndTheSceneStillEnds) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    enum class Done { continued, line_mode };
    const struct {
        const char* name;
        Done done;
    } cases[] = {{"SIGCONT", Done::continued}, {"line mode from outside", Done::line_mode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.ok());
        const termios line_settings = terminal.settings();
        ASSERT_TRUE(line_mode(line_settings));
        TerminalIo io;
        io.input_fd = terminal.slave();
        io.output_fd = terminal.slave();
        io.answer_wait_ms = 0;
        TerminalHostOptions options;
        options.no_sound = true;
        options.picture = TerminalPicture::symbols;
        options.colours = TerminalColours::full;
        TerminalHost host(options, io);
        VideoState video;  // one still picture: after its first frame nothing changes
        video.screen.fill(7);
        video.palette.fill(40);
        ASSERT_TRUE(host.open_display(video));
        host.set_display_mode(DisplayMode::graphics_320x200);
        // The first frame written whole, and a few retraces after it with nothing to send.
        for (int i = 0; i < 350 && host.bytes_written() < 120 * 20; ++i)
            host.wait_retrace();
        for (int i = 0; i < 6; ++i)
            host.wait_retrace();
        const std::int64_t before = host.bytes_written();

        // A host that read in line mode would wait there for good: after a while the
        // watchdog sets the keyboard so that its reads return, and the test fails.
        std::atomic<bool> finished{false};
        std::atomic<bool> rescued{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 2000 && !finished.load(); ++i)
                usleep(10'000);
            if (finished.load())
                return;
            rescued = true;
            termios reads_return = line_settings;
            reads_return.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            reads_return.c_cc[VMIN] = 0;
            reads_return.c_cc[VTIME] = 0;
            tcsetattr(terminal.slave(), TCSANOW, &reads_return);
            terminal.type("\n");  // the read in progress still waits for a byte
        });
        if (c.done == Done::continued)
            std::raise(SIGCONT);
        else
            ASSERT_EQ(tcsetattr(terminal.slave(), TCSANOW, &line_settings), 0);
        // The screen entered again and the still picture sent again, whole (the frame is
        // made on the writer's thread: waited for, up to a few seconds).
        const auto redrawn = [&] {
            return c.done != Done::continued || host.bytes_written() - before > 120 * 20;
        };
        for (int i = 0; i < 350 && (!redrawn() || line_mode(terminal.settings())); ++i)
            host.wait_retrace();
        EXPECT_FALSE(line_mode(terminal.settings())) << "the keyboard is raw again";
        EXPECT_TRUE(redrawn()) << host.bytes_written() - before << " bytes since";
        terminal.type("\x1b");
        EXPECT_TRUE(escape_arrives(host));
        finished = true;
        watchdog.join();
        EXPECT_FALSE(rescued.load()) << "a read waited for a whole line";
        host.shutdown();
        EXPECT_TRUE(line_mode(terminal.settings()));
    }
}

// F7 to F10 change the sound as in the window, and the program never sees them.
TEST(TerminalHost, TheSoundKeysChangeTheSoundAndNeverReachTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    FakeTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    TerminalIo io;
    io.input_fd = terminal.slave();
    io.output_fd = terminal.slave();
    io.answer_wait_ms = 0;
    TerminalHostOptions options;
    options.no_sound = true;
    options.sound.volume = 50;
    TerminalHost host(options, io);
    VideoState video;
    ASSERT_TRUE(host.open_display(video));
    terminal.type("\x1b[18~\x1b[20~\x1b[21~a");  // F7, F9, F10, then a key
    Key key;
    bool got = false;
    for (int i = 0; i < 100 && !got; ++i) {
        host.wait_retrace();
        got = host.take_key(key);
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(key.code, 'a');
    EXPECT_FALSE(host.take_key(key));
    const SoundSettings sound = host.sound_settings();
    EXPECT_FALSE(sound.muted) << "F9 sounds again after F7";
    EXPECT_EQ(sound.volume, 60);
    EXPECT_EQ(sound.voice, other_voice(SoundSettings{}.voice));
    host.shutdown();
}

// The sound as on the desktop: SDL's audio when a device opens, the clock otherwise, and
// never a device tried with --no-sound. The music's ticks run either way.
TEST(TerminalHost, TheMusicPlaysOnASoundDeviceOrOnTheClock) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // what SDL's drivers keep until the process ends is theirs
#endif
    const struct {
        const char* driver;
        bool sound_wanted;
        bool has_sound;
    } cases[] = {{"dummy", true, true}, {"no-such-driver", true, false}, {"dummy", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.sound_wanted ? "" : ", --no-sound"));
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.ok());
        TerminalIo io;
        io.input_fd = terminal.slave();
        io.output_fd = terminal.slave();
        io.answer_wait_ms = 0;
        TerminalHostOptions options;
        options.no_sound = !c.sound_wanted;
        TerminalHost host(options, io);
        MusicPlayer player;
        VideoState video;
        host.attach_music_player(player);
        ASSERT_TRUE(host.open_display(video));
        EXPECT_EQ(host.has_sound(), c.has_sound);

        // Ten notes of 16 ticks: the queue drains only if the ticks run.
        play_music(player, host, "MB ML T255 L32 O2" + std::string(10, 'A'));
        for (int i = 0; i < 100'000 && player.started.load(); ++i)
            host.wait_timer_tick();
        EXPECT_FALSE(player.started.load()) << "the queue never drained";
        host.shutdown();
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace intro
