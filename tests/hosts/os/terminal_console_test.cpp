// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "demo/closing_screen.h"
#include "hosts/os/terminal_console.h"
#include "runtime/text_console.h"
#include "tests/support/closing_screen.h"

namespace intro {
namespace {

// A pipe's two descriptors (read, write), on POSIX and Windows alike.
#ifdef _WIN32
int open_pipe(int ends[2]) {
    // The pipe holds 64 KiB and is binary, so the C runtime leaves "\n" alone and the exact
    // comparisons below hold.
    return _pipe(ends, 1 << 16, _O_BINARY);
}
// Gives the number of bytes read, 0 once the write end is closed and the pipe is empty, and a
// negative number on an error.
int read_some(int fd, char* buffer, unsigned size) {
    return _read(fd, buffer, size);
}
void close_descriptor(int fd) {
    _close(fd);
}
#else
int open_pipe(int ends[2]) {
    return pipe(ends);
}
int read_some(int fd, char* buffer, unsigned size) {
    return static_cast<int>(read(fd, buffer, size));
}
void close_descriptor(int fd) {
    close(fd);
}
#endif

// Runs `write` with the write end of a pipe and returns everything that came out.
template <class F>
std::string captured(F&& write) {
    // The output is read only after `write` has returned, on the same thread, so it must fit in
    // the pipe: a blocking write of more would wait forever for a reader.
    int ends[2];
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_EQ(open_pipe(ends), 0);
    write(ends[1]);
    // The read loop ends only when no write end is left open. With this one open, the last read
    // would wait forever instead of returning 0.
    close_descriptor(ends[1]);
    std::string out;
    char buffer[4096];
    int n;
    while ((n = read_some(ends[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close_descriptor(ends[0]);
    return out;
}

TextConsole closing_screen() {
    TextConsole console;
    reset_text_screen(console);
    write_closing_screen(console);
    return console;
}

TEST(TerminalConsole, PipedClosingScreenIsPlainText) {
    const TextConsole console = closing_screen();
    // Off a terminal the colour flag changes nothing: both values must give the same text, without
    // one escape sequence.
    for (bool use_colour : {true, false}) {
        const std::string out =
            captured([&](int fd) { write_text_console(console, fd, false, use_colour); });
        EXPECT_EQ(out, test::closing_screen_text);
    }
}

TEST(TerminalConsole, EmptyConsolePipedWritesNothing) {
    TextConsole console;
    reset_text_screen(console);
    EXPECT_EQ(captured([&](int fd) { write_text_console(console, fd, false, true); }), "");
}

TEST(TerminalConsole, TerminalGetsClearColoursAndReset) {
    const TextConsole console = closing_screen();
    const std::string out = captured([&](int fd) { write_text_console(console, fd, true, true); });
    // The screen is homed and cleared first. Each run of one colour then starts with "0;", which
    // drops the attributes of the run before, followed by foreground and background. A line with
    // text is reset before its newline, an empty line is a bare newline, and one more reset ends
    // the output.
    const std::string expected =
        "\x1b[H\x1b[2J"
        "\x1b[0;93;40mGrumflax 64k intro, from the beginning, at least. "
        "\x1b[0;91;40mARE YOU GRUMFLAX?\x1b[0m\n"
        "\x1b[0;36;40msoldiers of the temple: \x1b[0;96;40mZindle, vorn and Krumbe\x1b[0m\n"
        "\n"
        "\x1b[0;97;40mDisco \x1b[0;31;40mDUCK \x1b[0;97;40mand DIE!\x1b[0m\n"
        "\x1b[0m";
    EXPECT_EQ(out, expected);
}

TEST(TerminalConsole, BackgroundBlinkAndControlBytes) {
    TextConsole console;
    reset_text_screen(console);
    // 17 is 16 + 1: the blink bit, sent as the trailing 5, and blue. The PC's blue is 1 and its
    // brown 6, while ANSI counts blue as 4 and yellow as 3, hence 34 and 43.
    set_text_colour(console, 17, 6);  // blinking blue on brown
    // The escape byte and 0xDB must both come out as "?", so that a byte on the screen cannot
    // start a sequence of its own.
    print_text(console, std::string("a\x1b") + "\xdb", false);
    set_text_colour(console, 0, 1);  // black on blue: blanks on blue still show
    print_text(console, "  ", false);
    set_text_colour(console, 7, 0);
    print_text(console, "   ", false);  // blanks on black at the end are left out

    const std::string out = captured([&](int fd) { write_text_console(console, fd, true, true); });
    EXPECT_EQ(out, "\x1b[H\x1b[2J\x1b[0;34;43;5ma??\x1b[0;30;44m  \x1b[0m\n\x1b[0m");

    // Without colour the blanks on blue have nothing to show, so they are dropped with the black
    // ones. The clear is still sent, but no reset, as no attribute was set.
    const std::string no_colour =
        captured([&](int fd) { write_text_console(console, fd, true, false); });
    EXPECT_EQ(no_colour, "\x1b[H\x1b[2Ja??\n");
}

TEST(TerminalConsole, ClosedPipeIsIgnoredQuietly) {
    TextConsole console = closing_screen();
    for (int i = 0; i < 20; ++i)  // far more than a pipe holds
        print_text(console, std::string(4000, 'x'), true);

#ifdef _WIN32
    int ends[2];
    ASSERT_EQ(open_pipe(ends), 0);
    close_descriptor(ends[0]);
    write_text_console(console, ends[1], false, true);  // no reader: an error, quietly
    close_descriptor(ends[1]);
#else
    struct sigaction previous {};
    struct sigaction default_action {};
    // The default action of SIGPIPE ends the process. Had the test inherited an ignored SIGPIPE,
    // it would pass even if the writer did nothing about the signal.
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGPIPE, &default_action, &previous);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // With the only read end gone, a write to the pipe fails with EPIPE and raises SIGPIPE.
    close(ends[0]);
    write_text_console(console, ends[1], false, true);  // SIGPIPE would end the test here
    close(ends[1]);
    write_text_console(console, ends[1], false, true);  // a closed descriptor: EBADF

    sigset_t pending;
    sigemptyset(&pending);
    // A writer that blocks SIGPIPE around its write leaves the signal pending, so it has to take
    // it back as well. One still pending would strike as soon as something unblocked it.
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    sigset_t mask;
    // With a null new set the call changes nothing and only reads the current mask.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGPIPE));  // the mask is as it was
    // The action belongs to the whole process, so the tests that run later get the former one
    // back.
    sigaction(SIGPIPE, &previous, nullptr);
#endif
}

#ifndef _WIN32
// A pseudo-terminal: what is written to `slave` can be read from `master`. (Windows has
// none; a console's screen cannot be read back by a test under wine.)
class PseudoTerminalTest : public ::testing::Test {
  protected:
    // The slave can be opened only after grantpt and unlockpt. O_NOCTTY keeps the pair from
    // becoming the test's controlling terminal. If an ASSERT fails here, TearDown still runs, and
    // a descriptor left at -1 tells it that there is nothing to close.
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);  // bytes as they are written, no newline translation
        tcsetattr(slave, TCSANOW, &raw);
    }
    void TearDown() override {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
    // Everything written so far (the writes are done when this is called).
    std::string drain() {
        std::string out;
        pollfd ready{master, POLLIN, 0};
        char buffer[4096];
        // The slave stays open, so the master never reports an end and a read on an empty one
        // would block. 100 ms without new bytes counts as the end.
        while (poll(&ready, 1, 100) > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
    int master = -1;
    int slave = -1;
};

TEST_F(PseudoTerminalTest, AttributeResetOnlyOnATerminal) {
    // A pipe is no terminal and must stay empty, so that redirected output gets no stray escape
    // bytes.
    EXPECT_EQ(captured([](int fd) { restore_terminal_attributes(fd); }), "");
    restore_terminal_attributes(slave);
    EXPECT_EQ(drain(), "\x1b[0m");
}

TEST_F(PseudoTerminalTest, StandardOutputDecidesTerminalAndColour) {
    TextConsole console;
    reset_text_screen(console);
    set_text_colour(console, 10, 0);
    print_text(console, "hi", true);

    struct Case {
        bool to_terminal;
        const char* no_color;  // nullptr: unset
        std::string expected;
    };
    // An empty NO_COLOR counts as unset; "1" turns the colours off but keeps the clear. Colour 10
    // is bright green, 8 + 2, which ANSI writes as 90 + 2 = 92.
    const Case cases[] = {
        {true, nullptr, "\x1b[H\x1b[2J\x1b[0;92;40mhi\x1b[0m\n\x1b[0m"},
        {true, "", "\x1b[H\x1b[2J\x1b[0;92;40mhi\x1b[0m\n\x1b[0m"},
        {true, "1", "\x1b[H\x1b[2Jhi\n"},
        {false, nullptr, "hi\n"},
    };
    const char* saved = std::getenv("NO_COLOR");
    // Copied because the setenv and unsetenv calls below may invalidate the pointer from getenv.
    const std::string saved_value = saved != nullptr ? saved : "";
    for (const Case& c : cases) {
        if (c.no_color != nullptr)
            setenv("NO_COLOR", c.no_color, 1);
        else
            unsetenv("NO_COLOR");
        // Test output still in stdio's buffer has to leave before descriptor 1 is redirected, or
        // it could end up in the captured text.
        std::fflush(stdout);
        const int saved_stdout = dup(STDOUT_FILENO);
        std::string out;
        if (c.to_terminal) {
            dup2(slave, STDOUT_FILENO);
            write_text_console_to_stdout(console);
            // Standard output is put back before the check, so a failure message goes to the real
            // one and not into the pseudo-terminal.
            dup2(saved_stdout, STDOUT_FILENO);
            out = drain();
        } else {
            // Descriptor 1 becomes a second write end of the pipe here. It must be put back inside
            // the lambda, since `captured` closes only its own copy and would otherwise wait
            // forever for the end.
            out = captured([&](int fd) {
                dup2(fd, STDOUT_FILENO);
                write_text_console_to_stdout(console);
                dup2(saved_stdout, STDOUT_FILENO);
            });
        }
        close(saved_stdout);
        EXPECT_EQ(out, c.expected) << c.to_terminal << " " << (c.no_color ? c.no_color : "-");
    }
    // An unset variable is unset again rather than left empty, which is a different state of the
    // environment.
    if (saved != nullptr)
        setenv("NO_COLOR", saved_value.c_str(), 1);
    else
        unsetenv("NO_COLOR");
}

#endif

}  // namespace
}  // namespace intro
