// SPDX-License-Identifier: MIT
// A crash while the terminal is taken gives it back before the crash takes its course: the
// keyboard's settings, the normal screen and the cursor, in a child process on a
// pseudo-terminal that aborts or takes a fatal signal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "hosts/terminal/crash_restore.h"
#include "hosts/terminal/raw_keyboard.h"

namespace intro {
namespace {

constexpr std::string_view leave = "\x1b[?25h\x1b[?1049l";

std::string read_available(int fd) {
    std::string out;
    char buffer[4096];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

TEST(CrashRestore, AFatalSignalGivesTheTerminalBackAndStillEndsTheProcess) {
    const struct {
        const char* name;
        void (*crash)();
    } cases[] = {
        {"abort", [] { std::abort(); }},
        {"SIGSEGV", [] { std::raise(SIGSEGV); }},
        {"SIGFPE", [] { std::raise(SIGFPE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int master = -1;
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            RawKeyboard keyboard;
            if (!keyboard.take(slave))
                _exit(3);
            CrashRestore restore;
            restore.arm(slave, leave, keyboard.fd(), keyboard.saved());
            c.crash();
            _exit(4);  // the crash did not end the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Signalled, or (under a sanitizer, whose handler came back) a failure exit.
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
                                            WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 4))
            << status;
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_NE(after.c_lflag & ECHO, 0u);
        EXPECT_NE(after.c_lflag & ICANON, 0u);
        EXPECT_NE(read_available(master).find(leave), std::string::npos);
        close(master);
        close(slave);
    }
}

}  // namespace
}  // namespace intro
