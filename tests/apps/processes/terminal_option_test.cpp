// SPDX-License-Identifier: MIT
// `intro --terminal` needs a terminal on standard output and one to read keys from: without
// either it says so in one line and exits with 2, writing nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/apps/processes/run_process.h"

#if INTRO_HAVE_TERMINAL
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#endif

namespace intro::test {
namespace {

#if INTRO_HAVE_TERMINAL
TEST(TerminalOption, WithoutATerminalOnStandardOutputItSaysSoInOneLineAndExitsWith2) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        StandardOutput output;
    } cases[] = {
        {"a pipe", {"--terminal"}, StandardOutput::captured},
        {"a closed standard output", {"--terminal"}, StandardOutput::closed},
        {"a forced form",
         {"--terminal=sixel", "--colors=256", "--no-sound"},
         StandardOutput::captured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run_process(INTRO_PATH, c.args, {}, false, c.output);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("terminal"), std::string::npos) << result.err;
    }
}

// Standard output a terminal, standard input /dev/null, and no controlling terminal (a new
// session, as a service or `setsid` starts it): no keyboard anywhere, so nothing could end
// the scene.
TEST(TerminalOption, WithNoTerminalToReadKeysFromItSaysSoInOneLineAndExitsWith2) {
    int screen = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&screen, &terminal, nullptr, nullptr, nullptr), 0);
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        setenv("TERM", "xterm-256color", 1);
        execl(INTRO_PATH, "intro", "--terminal", "--no-sound", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    // The error line, until the child closes its end (it ends), ten seconds at most: a
    // program that ran the scene instead is killed then.
    std::string said;
    for (int waited_ms = 0; waited_ms < 10'000;) {
        pollfd ready{err[0], POLLIN, 0};
        if (poll(&ready, 1, 100) == 0) {
            waited_ms += 100;
            continue;
        }
        char buffer[512];
        const ssize_t got = read(err[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    // Its standard error closes a moment before it can be waited for.
    int status = 0;
    pid_t ended = 0;
    for (int waited_ms = 0; waited_ms < 10'000 && ended == 0; waited_ms += 10) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            usleep(10'000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the scene ran with no keyboard";
    }
    close(err[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("keys"), std::string::npos) << said;
    pollfd written{screen, POLLIN, 0};
    EXPECT_EQ(poll(&written, 1, 0), 0) << "something was sent to the terminal";
    close(screen);
    close(terminal);
}
// Whether the child's frame writer is held in write(): its thread asleep in that call, seen
// so several times in a row. Empty when /proc does not tell.
std::optional<bool> frame_writer_held(pid_t child) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path tasks = "/proc/" + std::to_string(child) + "/task";
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "frame-writer")
            continue;
        std::ifstream call(task.path() / "syscall");
        long number = -1;
        if (!(call >> number))
            return std::nullopt;
        return number == SYS_write;
    }
    return error ? std::nullopt : std::optional<bool>(false);
}

// A terminal that stops reading (a frozen link, a pseudo-terminal nobody reads, tmux with a
// client suspended) must not hold the end: SIGTERM, SIGHUP and Ctrl-C each end the scene
// with exit code 0, the keyboard given back, and standard error (elsewhere) saying that the
// closing screen could not be written; a signal that ends the process (SIGQUIT) still ends
// it. The screen side is never read until the child ends.
TEST(TerminalOption, ATerminalThatStopsReadingNeverHoldsTheEnd) {
    struct Case {
        const char* name;
        int signal;  // 0: Ctrl-C typed
        bool study;  // --study, its standard error on the same terminal
        int screen = -1;
        int terminal = -1;
        pid_t child = -1;
        std::string err_path = {};
    };
    // SIGQUIT ends the process by the signal, the terminal given back on the way; a stop
    // gives back what it can, stops, and the SIGTERM that comes with the continue ends it;
    // continued after SIGSTOP, the screen is not taken again on a terminal that takes nothing.
    // Study mode writes its lines on standard error after the scene: on the same terminal
    // they must not hold the end either.
    std::vector<Case> cases = {
        {"SIGTERM", SIGTERM, false},
        {"SIGHUP", SIGHUP, false},
        {"Ctrl-C", 0, false},
        {"SIGQUIT", SIGQUIT, false},
        {"SIGTSTP, then SIGTERM", SIGTSTP, false},
        {"SIGSTOP, then SIGTERM", SIGSTOP, false},
        {"study mode, SIGTERM", SIGTERM, true},
    };
    for (Case& c : cases) {
        winsize size{};
        size.ws_col = 120;
        size.ws_row = 40;
        ASSERT_EQ(openpty(&c.screen, &c.terminal, nullptr, nullptr, &size), 0);
        c.err_path = temp_path(std::string("stalled-") + c.name);
        c.child = fork();
        ASSERT_GE(c.child, 0);
        if (c.child == 0) {
            setsid();
            ioctl(c.terminal, TIOCSCTTY, 0);
            const int err = open(c.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(c.terminal, STDIN_FILENO);
            dup2(c.terminal, STDOUT_FILENO);
            dup2(c.study ? c.terminal : err, STDERR_FILENO);
            close(c.screen);
            // The signals as a shell's foreground job has them (one started in the
            // background by a script ignores SIGINT and SIGQUIT, and so would the child).
            for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP})
                std::signal(signal, SIG_DFL);
            const rlimit no_core{0, 0};  // SIGQUIT leaves no core file behind
            setrlimit(RLIMIT_CORE, &no_core);
            setenv("TERM", "xterm-256color", 1);
            setenv("COLORTERM", "truecolor", 1);
            execl(INTRO_PATH, "intro", "--terminal", "--no-sound", c.study ? "--study" : nullptr,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    using Clock = std::chrono::steady_clock;
    // Each child's writer held by its full terminal (or, where /proc does not say, its
    // terminal holding output), twenty seconds at most.
    for (Case& c : cases) {
        int held_in_a_row = 0;
        for (const auto give_up = Clock::now() + std::chrono::seconds(20);
             held_in_a_row < 5 && Clock::now() < give_up;) {
            const std::optional<bool> held = frame_writer_held(c.child);
            int queued = 0;
            ioctl(c.screen, FIONREAD, &queued);
            held_in_a_row = held.value_or(queued > 0) ? held_in_a_row + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(held_in_a_row, 5) << c.name << ": the terminal never filled";
    }
    for (const Case& c : cases) {
        if (c.signal != 0)
            kill(c.child, c.signal);
        else
            ASSERT_EQ(write(c.screen, "\x03", 1), 1);
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 0;
        pid_t ended = 0;
        // Twenty seconds for each from when it is waited for: the ones before may have had
        // all of theirs.
        for (auto give_up = Clock::now() + std::chrono::seconds(20);
             ended == 0 && Clock::now() < give_up;) {
            ended = waitpid(c.child, &status, WNOHANG | WUNTRACED);
            if (ended > 0 && WIFSTOPPED(status)) {
                // Stopped, as by a shell's `suspend`: then `kill %1`.
                kill(c.child, SIGTERM);
                kill(c.child, SIGCONT);
                ended = 0;
                give_up = Clock::now() + std::chrono::seconds(20);
                continue;
            }
            if (ended == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ended == 0) {
            kill(c.child, SIGKILL);
            waitpid(c.child, &status, 0);
            ADD_FAILURE() << "still running 20 s after the end was asked";
            status = -1;
        }
        if (c.signal == SIGQUIT)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        termios settings{};
        ASSERT_EQ(tcgetattr(c.terminal, &settings), 0);
        EXPECT_NE(settings.c_lflag & ECHO, 0u) << "the keyboard was not given back";
        EXPECT_NE(settings.c_lflag & ICANON, 0u) << "the keyboard was not given back";
        if (c.signal != SIGQUIT && !c.study) {
            const std::string said = read_file(c.err_path);
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("closing screen"), std::string::npos) << said;
        }
        close(c.screen);
        close(c.terminal);
    }
}
#else
TEST(TerminalOption, WithoutATerminalOnStandardOutputItSaysSoInOneLineAndExitsWith2) {
    GTEST_SKIP() << "intro is built without its terminal host (libchafa missing)";
}
#endif

}  // namespace
}  // namespace intro::test
