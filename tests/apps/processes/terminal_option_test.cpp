// SPDX-License-Identifier: MIT
// `intro --terminal` needs a terminal on standard output and one to read keys from: without
// either it says so in one line and exits with 2, writing nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/apps/processes/run_process.h"

#if INTRO_HAVE_TERMINAL
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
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
#else
TEST(TerminalOption, WithoutATerminalOnStandardOutputItSaysSoInOneLineAndExitsWith2) {
    GTEST_SKIP() << "intro is built without its terminal host (libchafa missing)";
}
#endif

}  // namespace
}  // namespace intro::test
