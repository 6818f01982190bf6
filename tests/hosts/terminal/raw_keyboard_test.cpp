// SPDX-License-Identifier: MIT
// The keyboard's raw settings on a pseudo-terminal: what the scene needs is off while it
// runs, is set off again after anything outside turns it back on, and every setting comes
// back as it was at the end.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "hosts/terminal/raw_keyboard.h"

namespace intro {
namespace {

struct Pty {
    Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
    ~Pty() {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
    termios settings() const {
        termios now{};
        tcgetattr(slave, &now);
        return now;
    }
    int master = -1;
    int slave = -1;
};

// What the scene turns off, one flag of one field each.
enum class Field { local, input, output };
struct Flag {
    const char* name;
    Field field;
    tcflag_t bit;
};
constexpr Flag scene_off[] = {
    {"echo", Field::local, ECHO},
    {"line editing", Field::local, ICANON},
    {"signal keys", Field::local, ISIG},
    {"CR to NL on input", Field::input, ICRNL},
    {"XON/XOFF", Field::input, IXON},
    // Every byte of the pictures looked at by the kernel for a newline that never comes.
    {"output processing", Field::output, OPOST},
};

tcflag_t& field_of(termios& t, Field field) {
    switch (field) {
        case Field::local:
            return t.c_lflag;
        case Field::input:
            return t.c_iflag;
        case Field::output:
            break;
    }
    return t.c_oflag;
}

TEST(RawKeyboard, TurnsOffWhatTheSceneNeedsOffKeepsItOffAndGivesEverythingBack) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios before = pty.settings();
    // A line-mode terminal as a shell leaves it, output processing on.
    for (const Flag& flag : scene_off)
        field_of(before, flag.field) |= flag.bit;
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &before), 0);

    RawKeyboard keyboard;
    ASSERT_TRUE(keyboard.take(pty.slave));
    for (const Flag& flag : scene_off) {
        SCOPED_TRACE(flag.name);
        termios now = pty.settings();
        EXPECT_EQ(field_of(now, flag.field) & flag.bit, 0u) << "off while the scene runs";
        // Turned on again from outside (stty sane): set off again at the next look.
        field_of(now, flag.field) |= flag.bit;
        ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &now), 0);
        EXPECT_TRUE(keyboard.keep_raw());
        termios again = pty.settings();
        EXPECT_EQ(field_of(again, flag.field) & flag.bit, 0u) << "off again";
        EXPECT_FALSE(keyboard.keep_raw()) << "nothing to do while raw";
    }
    EXPECT_EQ(pty.settings().c_cc[VMIN], 0) << "reads return at once";

    keyboard.restore();
    const termios after = pty.settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
}

}  // namespace
}  // namespace intro
