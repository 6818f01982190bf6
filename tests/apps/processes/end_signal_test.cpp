// SPDX-License-Identifier: MIT
// The desktop intro on a virtual X display (Xvfb), its output on a terminal of its own (a
// pseudo-terminal), ended by SIGINT, SIGTERM or SIGHUP: during start-up, in the middle of
// the scene, and a second signal while the closing screen is being written. Every time the
// scene ends as with ESC, the closing screen comes whole in its colours, the terminal's
// attributes are reset at its end, and the exit code is 0.
//
// Skipped when Xvfb is not installed, or when intro was built without its desktop window.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/apps/processes/run_process.h"
#include "tests/support/closing_screen.h"

namespace intro::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using test::closing_lines;

std::string find_xvfb() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// An X server of the test's own, on a display number it picks itself.
class VirtualDisplay {
  public:
    bool start() {
        const std::string xvfb = find_xvfb();
        if (xvfb.empty())
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto give_up = Clock::now() + 10s;
        while (Clock::now() < give_up && poll(&p, 1, 100) >= 0) {
            char c = 0;
            if ((p.revents & (POLLIN | POLLHUP)) != 0) {
                if (read(fds[0], &c, 1) != 1 || c == '\n')
                    break;
                number += c;
            }
        }
        close(fds[0]);
        display_ = number.empty() ? "" : ":" + number;
        return !display_.empty();
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// The text of a terminal's output: escape sequences and carriage returns taken out.
std::vector<std::string> plain_lines(const std::string& raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
            i += 2;
            while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '~'))
                ++i;
        } else if (raw[i] != '\r') {
            text += raw[i];
        }
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool catches_end_signals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            const unsigned long long wanted =
                1ULL << (SIGINT - 1) | 1ULL << (SIGTERM - 1) | 1ULL << (SIGHUP - 1);
            return (caught & wanted) == wanted;
        }
    }
    return false;
}

// intro on a pseudo-terminal: its output collected, its end awaited.
class TerminalRun {
  public:
    TerminalRun(const std::string& display, const std::string& audio_driver) {
        err_path_ = temp_path("signal-stderr");
        const std::vector<std::string> environment = {
            "PATH=/usr/bin:/bin", "DISPLAY=" + display, "SDL_AUDIODRIVER=" + audio_driver,
            "TERM=xterm", "LP_NUM_THREADS=0",
            // What SDL's libraries keep to the end of the process is theirs.
            "ASAN_OPTIONS=detect_leaks=0"};
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            std::vector<char*> envp;
            std::vector<std::string> env_strings(environment);
            for (std::string& e : env_strings)
                envp.push_back(e.data());
            envp.push_back(nullptr);
            execle(INTRO_PATH, "intro", static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
    }
    ~TerminalRun() {
        if (!ended_ && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
        unlink(err_path_.c_str());
    }

    // Collects output for a while, or until the program has ended.
    void pump(std::chrono::milliseconds span) {
        const auto until = Clock::now() + span;
        while (!ended_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{master_, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 0)));
            if (ready > 0) {
                char buffer[4096];
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n > 0)
                    out += std::string(buffer, static_cast<std::size_t>(n));
                else
                    reap();  // the terminal's other end closed: the program is ending
            } else {
                reap(false);
            }
            if (Clock::now() >= until)
                break;
        }
    }
    // Waits until the program catches the end signals; false if it ended before.
    bool wait_for_handlers() {
        const auto give_up = Clock::now() + 15s;
        while (Clock::now() < give_up && !ended_) {
            if (catches_end_signals(pid_))
                return true;
            pump(5ms);
        }
        return false;
    }
    // Collects output until some has come (true), or until the program ended.
    bool wait_for_output() {
        const auto give_up = Clock::now() + 15s;
        while (out.empty() && !ended_ && Clock::now() < give_up)
            pump(1ms);
        return !out.empty();
    }
    void signal(int number) { kill(pid_, number); }
    // Waits up to 15 s for the end and returns the exit code (128 + signal when killed).
    int finish() {
        const auto give_up = Clock::now() + 15s;
        while (!ended_ && Clock::now() < give_up)
            pump(50ms);
        if (!ended_) {
            kill(pid_, SIGKILL);
            reap();
            return -1;
        }
        pump(0ms);
        return exit_code_;
    }
    bool ended() const { return ended_; }
    std::string err() const { return read_file(err_path_); }

    std::string out;

  private:
    void reap(bool block = true) {
        if (ended_)
            return;
        int status = 0;
        const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (done == pid_) {
            ended_ = true;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Whatever was written before the end is still in the terminal.
            for (;;) {
                char buffer[4096];
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 0) <= 0)
                    break;
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                out += std::string(buffer, static_cast<std::size_t>(n));
            }
        }
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;
    int exit_code_ = -1;
    std::string err_path_;
};

class DesktopEndSignals : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!display_.start())
            GTEST_SKIP() << "Xvfb is not installed or did not start";
    }

    // The program's output was the closing screen, written whole, in colour, with the
    // terminal's attributes reset at its end.
    static void expect_closing_screen(const TerminalRun& run, int exit_code) {
        EXPECT_EQ(exit_code, 0) << run.err();
        const std::vector<std::string> lines = plain_lines(run.out);
        EXPECT_EQ(lines, closing_lines) << run.out;
        EXPECT_NE(run.out.find("\x1b[0;93;40m"), std::string::npos) << "no colours: " << run.out;
        const std::string reset = "\x1b[0m";
        EXPECT_TRUE(run.out.size() >= reset.size() &&
                    run.out.compare(run.out.size() - reset.size(), reset.size(), reset) == 0)
            << "the terminal is left coloured: " << run.out;
    }

    VirtualDisplay display_;
};

struct Case {
    const char* name;
    int signal;
    const char* audio_driver;
};

const Case cases[] = {
    {"SIGINT", SIGINT, "dummy"},
    {"SIGTERM", SIGTERM, "no-such-driver"},
    {"SIGHUP", SIGHUP, "dummy"},
};

TEST_F(DesktopEndSignals, DuringStartUp) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRun run(display_.display(), c.audio_driver);
        if (!run.wait_for_handlers())
            GTEST_SKIP() << "intro has no desktop window here: " << run.out;
        run.signal(c.signal);
        const int exit_code = run.finish();
        expect_closing_screen(run, exit_code);
    }
}

TEST_F(DesktopEndSignals, InTheMiddleOfTheScene) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRun run(display_.display(), c.audio_driver);
        if (!run.wait_for_handlers())
            GTEST_SKIP() << "intro has no desktop window here: " << run.out;
        run.pump(1500ms);
        ASSERT_FALSE(run.ended()) << "the scene ended by itself: " << run.out << run.err();
        EXPECT_TRUE(run.out.empty()) << "output before the end: " << run.out;
        run.signal(c.signal);
        const int exit_code = run.finish();
        expect_closing_screen(run, exit_code);
    }
}

TEST_F(DesktopEndSignals, ASecondSignalWhileTheClosingScreenIsWritten) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRun run(display_.display(), c.audio_driver);
        if (!run.wait_for_handlers())
            GTEST_SKIP() << "intro has no desktop window here: " << run.out;
        run.pump(1000ms);
        run.signal(SIGINT);
        // The first bytes of the closing screen: the program is writing it or has just
        // written it, and is about to give the display and the sound back.
        EXPECT_TRUE(run.wait_for_output());
        run.signal(c.signal);
        const int exit_code = run.finish();
        expect_closing_screen(run, exit_code);
    }
}

// With standard output closed the display connection would take descriptor 1, and the
// closing screen would be written into it, unless the program keeps the standard
// descriptors open (keep_standard_descriptors_open) before it opens anything.
TEST_F(DesktopEndSignals, WithStandardOutputClosedTheEndStillComes) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2);
        if (null > 2)
            close(null);
        close(1);
        const std::string display = "DISPLAY=" + display_.display();
        char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(display.c_str()),
                        const_cast<char*>("SDL_AUDIODRIVER=dummy"),
                        const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"), nullptr};
        execle(INTRO_PATH, "intro", static_cast<char*>(nullptr), envp);
        _exit(127);
    }
    const auto give_up = Clock::now() + 15s;
    while (!catches_end_signals(pid) && Clock::now() < give_up)
        std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(1000ms);
    kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < give_up)
        std::this_thread::sleep_for(20ms);
    if (done != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "intro did not end";
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace intro::test

#else

TEST(EndSignals, NotOnWindows) {
    GTEST_SKIP() << "these tests send signals to a child on a pseudo-terminal; Windows has "
                    "neither, and its console events end intro.exe in the desktop smoke test";
}

#endif
