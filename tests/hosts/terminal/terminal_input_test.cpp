// SPDX-License-Identifier: MIT
// The terminal's input bytes: keys as the PC's keyboard buffer held them, a lone ESC told
// from the start of an escape sequence by the time that follows it, and the terminal's
// answers to the host's questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/terminal_input.h"

namespace intro {
namespace {

// Pops until the buffer refuses, so it empties the buffer: a check of keys.count has to come
// before it, and a second call gives an empty list.
std::vector<Key> drain(KeyBuffer& keys) {
    std::vector<Key> out;
    Key key;
    while (keys.pop(key))
        out.push_back(key);
    return out;
}

// Puts code, scan code and shift into one text, so that one comparison covers all three and a
// failure shows both lists. {'a', 0x1E} becomes "{97,30}", {0, 0x48, true} becomes "{0,72,shift}",
// and no keys give an empty string.
std::string describe(const std::vector<Key>& keys) {
    std::string out;
    for (const Key& key : keys)
        out += "{" + std::to_string(key.code) + "," + std::to_string(key.scan) +
               (key.shifted ? ",shift}" : "}");
    return out;
}

// Bytes that arrive in one read, long before any timeout.
TEST(TerminalInput, BytesBecomeTheKeysThePcKeyboardBufferHeld) {
    const struct {
        const char* name;
        // A \x escape in a literal takes every hex digit that follows it: "\x1b[a" is fine, but a
        // byte directly before a digit or a letter from a to f needs the literal split in two.
        std::string bytes;
        // Two values expect a key without the shift mark. 'Z' and '!' are such keys, since their
        // code already tells them from 'z' and '1'; a cursor key has code 0 either way and needs
        // the mark.
        std::vector<Key> keys;
    } cases[] = {
        {"letters and shifted symbols", "aZ!", {{'a', 0x1E}, {'Z', 0x2C}, {'!', 0x02}}},
        {"space and digits", " 0", {{' ', 0x39}, {'0', 0x0B}}},
        {"the other symbol keys",
         "-=[]\\;'`,./",
         {{'-', 0x0C},
          {'=', 0x0D},
          {'[', 0x1A},
          {']', 0x1B},
          {'\\', 0x2B},
          {';', 0x27},
          {'\'', 0x28},
          {'`', 0x29},
          {',', 0x33},
          {'.', 0x34},
          {'/', 0x35}}},
        {"Enter as the raw terminal sends it", "\r", {{13, 0x1C}}},
        {"Backspace as DEL", "\x7f", {{8, 0x0E}}},
        {"Tab", "\t", {{9, 0x0F}}},
        {"Ctrl+letter", "\x01\x1a", {{1, 0x1E}, {26, 0x2C}}},
        {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {{0, 0x48}, {0, 0x50}, {0, 0x4D}, {0, 0x4B}}},
        {"cursor keys in application mode", "\x1bOA\x1bOH", {{0, 0x48}, {0, 0x47}}},
        {"a cursor key with Ctrl", "\x1b[1;5C", {{0, 0x4D}}},
        {"cursor keys with Shift, as xterm sends them",
         "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D",
         {{0, 0x48, true}, {0, 0x50, true}, {0, 0x4D, true}, {0, 0x4B, true}}},
        {"Shift with Ctrl or Alt, and Alt alone",
         "\x1b[1;6D\x1b[1;4A\x1b[1;3A",
         {{0, 0x4B, true}, {0, 0x48, true}, {0, 0x48}}},
        {"cursor keys with Shift as rxvt sends them",
         "\x1b[a\x1b[d",
         {{0, 0x48, true}, {0, 0x4B, true}}},
        {"Shift with a page key", "\x1b[5;2~", {{0, 0x49, true}}},
        {"F1 and F4 (SS3)", "\x1bOP\x1bOS", {{0, 0x3B}, {0, 0x3E}}},
        {"F1 with Shift", "\x1b[1;2P", {{0, 0x3B, true}}},
        {"F5 and F6", "\x1b[15~\x1b[17~", {{0, 0x3F}, {0, 0x40}}},
        {"insert, delete, page keys",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {{0, 0x52}, {0, 0x53}, {0, 0x49}, {0, 0x51}}},
        {"Alt+letter", "\x1bx", {{0, 0x2D}}},
        {"ESC twice: the first stands alone", "\x1b\x1b[A", {{27, 0x01}, {0, 0x48}}},
        {"a UTF-8 character in code page 437", "\xc3\xa9", {{0x82, 0}}},
        {"a character code page 437 lacks", "\xe2\x82\xac", {}},
        {"a stray continuation byte", "\x80q", {{'q', 0x10}}},
        {"unknown sequences and reports", "\x1b[12;40R\x1b[I\x1b]11;rgb:0/0/0\x07", {}},
        {"a string sequence ended by ST", "\x1bP1$r0m\x1b\\a", {{'a', 0x1E}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalInput input;
        KeyBuffer keys;
        // One read at time 0 and no call to expire_terminal_input: each case has to be decided by
        // its bytes alone. That is why a lone ESC is not in the table, while the first of two is
        // settled by the second.
        read_terminal_bytes(input, c.bytes, 0, keys);
        EXPECT_EQ(describe(drain(keys)), describe(c.keys));
        // Input that makes no key must be used up as well. Bytes left here would be joined to the
        // next ones read and spoil the key after them.
        EXPECT_TRUE(input.pending.empty());
        EXPECT_FALSE(input.end_requested);
    }
}

TEST(TerminalInput, ALoneEscIsTheEscKeyOnlyOnceTheTimeoutHasPassed) {
    TerminalInput input;
    KeyBuffer keys;
    read_terminal_bytes(input, "\x1b", 1000, keys);
    // Asked at the moment of arrival, the whole timeout is still left.
    EXPECT_EQ(terminal_input_wait_ms(input, 1000), escape_timeout_ms);

    expire_terminal_input(input, 1000 + escape_timeout_ms - 1, keys);
    EXPECT_EQ(keys.count, 0) << "an ESC is no key while a sequence may still follow";

    // The deadline itself counts as passed: one millisecond earlier there was no key, at exactly
    // the timeout there is.
    expire_terminal_input(input, 1000 + escape_timeout_ms, keys);
    EXPECT_EQ(describe(drain(keys)), describe({escape_key}));
    // With nothing pending there is no deadline, and -1 is what poll takes as a wait without a
    // limit.
    EXPECT_EQ(terminal_input_wait_ms(input, 2000), -1);
}

TEST(TerminalInput, ASequenceSplitAcrossReadsIsOneKey) {
    // An SSH link may cut a sequence anywhere; the rest comes within the timeout.
    const std::vector<std::vector<std::string>> splits = {
        {"\x1b", "[A"}, {"\x1b[", "A"}, {"\x1b", "[1;", "5A"}, {"\x1bO", "A"}};
    for (const auto& parts : splits) {
        SCOPED_TRACE(parts.size());
        TerminalInput input;
        KeyBuffer keys;
        std::int64_t now = 500;
        for (const std::string& part : parts) {
            read_terminal_bytes(input, part, now, keys);
            // Expiry is tried after every part, a quarter of the timeout apart. The longest split
            // has its last part read half a timeout after the ESC, so it completes in time. A
            // split into five parts would be up to the full timeout old before its last part came.
            now += escape_timeout_ms / 4;
            expire_terminal_input(input, now, keys);
        }
        // The same key for each split, the one with Ctrl included, as Ctrl leaves no mark on a
        // cursor key. A prefix given up too early would show as "{27,1}" or as typed letters.
        EXPECT_EQ(describe(drain(keys)), describe({{0, 0x48}}));
    }
}

TEST(TerminalInput, TheWaitOfAPendingEscCountsFromItsOwnArrival) {
    TerminalInput input;
    KeyBuffer keys;
    read_terminal_bytes(input, "\x1b[", 100, keys);
    // More bytes of the same unfinished sequence do not restart its clock.
    read_terminal_bytes(input, "1;", 150, keys);
    // 50 ms have gone since the ESC came at 100. A clock restarted by the second read would give
    // the full timeout here.
    EXPECT_EQ(terminal_input_wait_ms(input, 150), escape_timeout_ms - 50);
    // An unfinished sequence that never completes is dropped, not taken for ESC.
    expire_terminal_input(input, 100 + escape_timeout_ms, keys);
    EXPECT_EQ(keys.count, 0);
    // A prefix kept past its time would swallow the next key: an 'A' typed later would complete it
    // as cursor up.
    EXPECT_TRUE(input.pending.empty());
}

TEST(TerminalInput, F7ToF10AreTheHostsSoundKeysAndNeverKeys) {
    TerminalInput input;
    KeyBuffer keys;
    // The shifted cursor key and the 'q' at the end show that ordinary keys still get through
    // after the sound keys, in the same read.
    read_terminal_bytes(input, "\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[1;2Aq", 0, keys);
    // The presses are kept as a list in the order they came, so several in one read are all there
    // for the host to apply.
    EXPECT_EQ(input.sound_controls,
              (std::vector<SoundControl>{SoundControl::mute, SoundControl::volume_down,
                                         SoundControl::volume_up, SoundControl::switch_voice}));
    EXPECT_EQ(describe(drain(keys)), describe({{0, 0x48, true}, {'q', 0x10}}));
}

TEST(TerminalInput, CtrlCAsksForTheEndInsteadOfBeingAKey) {
    TerminalInput input;
    KeyBuffer keys;
    // With the terminal's signal keys off, Ctrl-C arrives as the plain byte 3. The 'a' typed
    // before it must stay in the buffer.
    read_terminal_bytes(input, "a\x03", 0, keys);
    EXPECT_TRUE(input.end_requested);
    EXPECT_EQ(describe(drain(keys)), describe({{'a', 0x1E}}));
}

TEST(TerminalInput, TheTerminalsAnswersAreReadAndTypeNothing) {
    const struct {
        const char* name;
        std::string bytes;
        // The four flags are in the order of the checks below, then the cell's width and height;
        // values left out stay at their defaults. The report itself has the height first:
        // "6;20;9t" is a cell 9 wide and 20 high.
        TerminalAnswers answers;
    } cases[] = {
        {"attributes without sixel", "\x1b[?1;2c", {true, false, false, false}},
        {"attributes with sixel", "\x1b[?62;4;6;22c", {true, true, false, false}},
        {"a 4 that is part of another number", "\x1b[?64;44c", {true, false, false, false}},
        {"kitty graphics", "\x1b_Gi=31;OK\x1b\\\x1b[?62c", {true, false, true, false}},
        {"kitty graphics refused", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\", {false, false, false, false}},
        {"synchronized output known", "\x1b[?2026;2$y", {false, false, false, true}},
        {"synchronized output unknown", "\x1b[?2026;0$y", {false, false, false, false}},
        {"another mode's report", "\x1b[?2004;1$y", {false, false, false, false}},
        {"the cells' size", "\x1b[6;20;9t", {false, false, false, false, 9, 20}},
        {"a cell larger than any screen", "\x1b[6;20;2000000000t", {false, false, false, false}},
        {"a cell of no size", "\x1b[6;0;9t", {false, false, false, false}},
        {"another window report", "\x1b[4;600;800t", {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalInput input;
        KeyBuffer keys;
        read_terminal_bytes(input, c.bytes, 0, keys);
        EXPECT_EQ(keys.count, 0);
        EXPECT_EQ(input.answers.primary_attributes, c.answers.primary_attributes);
        // Sixel is the attribute 4 as a whole number between semicolons: "62;4;6;22" has it,
        // "64;44" does not.
        EXPECT_EQ(input.answers.sixel, c.answers.sixel);
        EXPECT_EQ(input.answers.kitty_graphics, c.answers.kitty_graphics);
        EXPECT_EQ(input.answers.synchronized_output, c.answers.synchronized_output);
        // A size out of range is refused as a pair: for "6;0;9t" the width of 9 is not kept
        // either.
        EXPECT_EQ(input.answers.cell_width, c.answers.cell_width);
        EXPECT_EQ(input.answers.cell_height, c.answers.cell_height);
    }
}

// The host's start-up wait on a terminal whose answer comes in pieces, at the times given
// (ms after the questions): what the wait reads is an answer, what comes after it is read
// in the scene. No piece of it, and no stray ESC, may end the scene.
TEST(TerminalInput, AnAnswerInPiecesOrAfterAStrayEscIsAnAnswerAndNoKey) {
    struct Piece {
        std::int64_t at_ms;
        std::string bytes;
    };
    // The device attributes come last, so once their final 'c' is read the other answers are in
    // too, and the wait can end. Cutting off the last 7 characters leaves the first piece ending
    // in a bare ESC; cutting off 2 leaves it ending in "\x1b[?62;".
    const std::string whole = "\x1b_Gi=31;OK\x1b\\\x1b[?2026;2$y\x1b[6;20;10t\x1b[?62;4c";
    const struct {
        const char* name;
        std::vector<Piece> pieces;
        bool answered;  // the device attributes' answer came within the wait
        // The arrival of the piece that completes the answer, or else the limit: 300 when nothing
        // came at all, answer_finish_ms once any byte has.
        std::int64_t wait_ended_ms;
        std::vector<Key> keys;
    } cases[] = {
        {"all at once", {{5, whole}}, true, 5, {}},
        {"split after an ESC, past the first wait",
         {{250, whole.substr(0, whole.size() - 7)}, {450, whole.substr(whole.size() - 7)}},
         true,
         450,
         {}},
        {"split inside the last answer, over the first wait",
         {{290, whole.substr(0, whole.size() - 2)}, {1900, "4c"}},
         true,
         1900,
         {}},
        {"a stray ESC before the answer", {{10, "\x1b"}, {20, whole}}, true, 20, {}},
        {"a stray ESC alone, and nothing more", {{10, "\x1b"}}, false, answer_finish_ms, {}},
        // Past the longest wait the piece cut short is dropped; what follows is typed.
        {"the rest after the longest wait",
         {{100, whole.substr(0, whole.size() - 2)}, {2500, "4c"}},
         false,
         answer_finish_ms,
         {{'4', 0x05}, {'c', 0x2e}}},
        {"nothing answers", {}, false, 300, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalInput input;
        KeyBuffer keys;
        // Has to be set before the first read: until end_answers, an ESC may be the start of an
        // answer and must not become the key that ends the scene.
        input.reading_answers = true;
        std::size_t next = 0;
        // The clock is only a number moved from piece to piece, so the long waits take no real
        // time.
        std::int64_t now = 0;
        // As the host waits: until the answer has come or the wait is over.
        for (;;) {
            // The questions went out at 0 and the first wait is 300. With a piece read at 290 the
            // limit moves out to answer_finish_ms, which is how the rest at 1900 is still in time.
            const std::int64_t left = answer_wait_left_ms(input, 0, now, 300);
            if (left <= 0)
                break;
            // The next piece is beyond the wait, or there is none: the clock goes to the end of
            // the wait and the piece stays unread for the scene below. A piece due exactly at the
            // limit is still read.
            if (next == c.pieces.size() || c.pieces[next].at_ms > now + left) {
                now += left;
                break;
            }
            now = c.pieces[next].at_ms;
            read_terminal_bytes(input, c.pieces[next++].bytes, now, keys);
        }
        // Nothing half read may outlive the wait. In the case with the rest at 2500, "4c" is the
        // next read with no expiry before it, and a kept "\x1b[?62;" would turn it into an answer
        // instead of two keys.
        end_answers(input);
        EXPECT_EQ(input.answers.primary_attributes, c.answered);
        EXPECT_EQ(now, c.wait_ended_ms);
        if (c.answered) {
            EXPECT_TRUE(input.answers.sixel && input.answers.kitty_graphics &&
                        input.answers.synchronized_output);
            EXPECT_EQ(input.answers.cell_width, 10);
        }
        // Then the scene, with its own waits for a lone ESC.
        for (; next < c.pieces.size(); ++next) {
            read_terminal_bytes(input, c.pieces[next].bytes, c.pieces[next].at_ms, keys);
            expire_terminal_input(input, c.pieces[next].at_ms + 500, keys);
        }
        // Needed for the cases with no piece left over: a stray ESC still held from the wait would
        // come out as a key here.
        expire_terminal_input(input, now + 500, keys);
        const std::vector<Key> taken = drain(keys);
        EXPECT_EQ(describe(taken), describe(c.keys));
    }
}

}  // namespace
}  // namespace intro
