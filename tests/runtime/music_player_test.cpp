// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/music_player.h"
#include "runtime/runtime_error.h"
#include "tests/runtime/music_test_platform.h"

namespace intro {
namespace {

using testing::MusicTestPlatform;
using testing::queued_entries;

// Checks how music text becomes timed queue entries and how ticks use those entries up, with no
// real clock. A test plays text through Fixture: play_music fills the player's byte ring, and the
// platform's ticks take entries out, either called directly or run when the player waits. What was
// queued or taken is then compared with entries built by note, rest and gap. Divisors are 1193180
// over the frequency, rounded down: 1193180 / 1760 gives 677.
constexpr std::uint16_t a4 = 677;        // 1760 Hz
constexpr std::uint16_t a2 = 2711;       // 440 Hz
constexpr std::uint16_t a1 = 5423;       // 220 Hz
constexpr std::uint16_t c0 = 18356;      // 65 Hz
// The quotient is about 150.998, so rounding to the nearest number would give 151 and miss the
// expected divisor.
constexpr std::uint16_t b6 = 150;        // 7902 Hz
constexpr std::uint16_t a_sharp4 = 639;  // 1865 Hz

QueueEntry note(int ticks, std::uint16_t divisor) {
    return {1, static_cast<std::uint16_t>(ticks), divisor};
}
// A rest has the same kind as a note, so music_queue_count includes it: playing N0 brings the
// count to 1.
QueueEntry rest(int ticks) {
    return {1, static_cast<std::uint16_t>(ticks), silent_divisor};
}
// Kind 0 is the silence after a note. It takes a place in the ring but is not counted, so a queued
// A is two entries and a count of 1.
QueueEntry gap(int ticks) {
    return {0, static_cast<std::uint16_t>(ticks), silent_divisor};
}

// The platform refers to the player beside it, so a tick, whether called by a test or run by a
// wait, changes the same queue that play fills.
struct Fixture {
    MusicPlayer player;
    MusicTestPlatform platform{player};

    void play(const std::string& text) { play_music(player, platform, text); }
};

struct Example {
    const char* text;  // played in background mode from the start settings
    std::vector<QueueEntry> entries;
};

// The expected ticks follow from units: a quarter note at tempo 120 has 200, and ticks are the
// units plus half of them rounded down, so legato gives 300. Normal articulation splits 200 into
// 175 and 25 units, hence 262 and 37 ticks; they add up to 299 because each part is rounded down
// by itself. At tempo 255 a 32nd has 11 units, or 16 ticks, and one dot adds 5 units, giving 24.
TEST(MusicPlayer, QueuesTheEntriesOfEachCommand) {
    const Example examples[] = {
        // Defaults: tempo 120, length 4, octave 4, normal articulation.
        {"A", {note(262, a4), gap(37)}},
        {"MLT255L32A", {note(16, a4)}},
        {"MLT255L32N0", {rest(16)}},
        {"MLO2A", {note(300, a2)}},
        {"MLO0C", {note(300, c0)}},
        {"MLO6B", {note(300, b6)}},
        {"MLT255L32A.", {note(24, a4)}},
        {"MLT255L32A..", {note(27, a4)}},
        {"MLT255L32N0.", {rest(24)}},
        {"MSA", {note(225, a4), gap(75)}},
        {"MNA", {note(262, a4), gap(37)}},
        {"MLA", {note(300, a4)}},
        {"MST255L64A", {note(4, a4), gap(1)}},  // d = 5: 3 units and a gap of 1
        {"A0", {note(262, a4), gap(37)}},       // length 0 is the default length
        {"A64", {note(15, a4), gap(1)}},
        {"N0", {rest(300)}},  // a rest is never articulated
        {"P8", {rest(150)}},
        {"P8.", {rest(225)}},
        {"P0", {}},
        {"P0..A", {note(262, a4), gap(37)}},
        {"O2N34", {note(262, a2), gap(37)}},  // N34: A in octave 2
        {"MLN84", {note(300, b6)}},
        {"MLN1", {note(300, c0)}},
        {"MLO0<C", {note(300, c0)}},
        {"MLO6>B", {note(300, b6)}},
        {"MLO3>A", {note(300, a4)}},
        {"MLO5<<A", {note(300, 1193180 / 880)}},
        {"MLA#", {note(300, a_sharp4)}},
        {"MLA+", {note(300, a_sharp4)}},
        {"MLB-", {note(300, a_sharp4)}},
        {"MLC#O3D-", {note(300, 1193180 / 1109), note(300, 1193180 / 554)}},
        {"mlo2a", {note(300, a2)}},
        {" M L\tT 2 5\t5 L3 2 A ", {note(16, a4)}},  // blanks anywhere, even in numbers
        {"MLO+2A", {note(300, a2)}},
        {"MLT-1L32A", {note(16, a4)}},  // -1 has the low eight bits of 255
        {"MLO260A", {note(300, a4)}},   // 260 counts as 4
        {"MLL288T255A", {note(16, a4)}},
        {"MLA288", {note(37, a4)}},     // length 288 counts as 32
        {"MLO2;A4;", {note(300, a2)}},  // a ";" after a number is skipped
        {"MLT0255A", {note(141, a4)}},  // four digits
        {"MLT255O00002", {}},           // a fifth digit as the last thing in the text
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.text);
        // Settings outlast a string, so a shared player would carry one row's tempo or octave into
        // the next.
        Fixture f;
        // In the foreground play_music could run ticks that take entries away before they are
        // decoded below.
        f.player.settings.background = true;
        f.play(example.text);
        EXPECT_EQ(queued_entries(f.player), example.entries);
    }
}

// The O4 before the tail keeps a leading dot or sharp from attaching to the A, where it would be
// valid. The A inside a tail such as T00120A must not be queued, so exactly one entry remains.
TEST(MusicPlayer, BadNotationFailsAndKeepsWhatWasQueuedBefore) {
    const char* bad[] = {"O7", "L0",  "L65", "T31",     "T256",    "N85",      "N-1", "C-", "B#",
                         "E#", "F-",  "E+",  "A65",     "P65",     "O",        "L",   "T",  "N",
                         "P",  "O-",  "Oa",  "X",       "H",       "MX",       "M",   "M1", ".",
                         ";;", "L4.", "O4.", "T00120A", "O000002", "O00002 A", "#",   "="};
    std::vector<std::string> tails(std::begin(bad), std::end(bad));
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // before it and be empty.
    tails.push_back(std::string("\0A", 2));  // a zero byte is no command, not the end
    tails.push_back(std::string("O\0", 2));
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail);
        Fixture f;
        f.player.settings.background = true;
        try {
            f.play("MLAO4" + tail);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.code(), ErrorCode::illegal_function_call);
        }
        EXPECT_EQ(queued_entries(f.player), std::vector<QueueEntry>{note(300, a4)});
        EXPECT_EQ(music_queue_count(f.player), 1);
    }
}

TEST(MusicPlayer, TheLongestDottedNoteStaysWithinRange) {
    // Tempo 32, whole note: 3000 units; dots add at most as much again.
    Fixture f;
    f.play("MBMLT32L1A" + std::string(20, '.'));
    // Each dot adds half of the previous addition, rounded down: 3000 + 1500 + 750 and so on down
    // to 1 makes 5993 units after eleven dots, and further dots add nothing. Half as much again
    // gives 8989 ticks.
    EXPECT_EQ(queued_entries(f.player), std::vector<QueueEntry>{note(5993 + 2996, a4)});
}

TEST(MusicPlayer, SettingsCarryOverFromStringToString) {
    Fixture f;
    // The closing O0 comes after the note, so it shows only in the next string, whose > steps from
    // octave 0 to 1.
    f.play("MBMLT255L32O1AO0");
    EXPECT_EQ(f.player.settings.octave, 0);
    f.play(">A");
    EXPECT_EQ(queued_entries(f.player), (std::vector<QueueEntry>{note(16, a1), note(16, a1)}));
    EXPECT_EQ(f.player.settings.octave, 1);

    // A failed string still leaves the settings it changed before its error.
    EXPECT_THROW(f.play("O3T100X"), RuntimeError);
    EXPECT_EQ(f.player.settings.octave, 3);
    EXPECT_EQ(f.player.settings.tempo, 100);
}

TEST(MusicPlayer, CountLeavesOutTheSoundingNote) {
    Fixture f;
    f.play("MBA");
    EXPECT_TRUE(f.player.started);
    EXPECT_TRUE(f.player.tone.speaker_on);
    EXPECT_EQ(f.platform.waits, 0);
    EXPECT_EQ(music_queue_count(f.player), 1);
    // The platform sums how far bytes_used grew between lock and unlock, so an entry added outside
    // the lock would be missing here.
    EXPECT_EQ(f.platform.bytes_queued_under_lock, 2 * MusicPlayer::entry_bytes);

    // Playing has queued the entries and started the player; this first tick takes the note, which
    // drops it from the count and loads its full length.
    f.platform.tick();
    EXPECT_EQ(music_queue_count(f.player), 0);
    EXPECT_EQ(f.player.tone.divisor, a4);
    EXPECT_EQ(f.player.ticks_left, 262);

    // The note sounds 262 ticks, the gap 37; the tick after them stops the player.
    for (int i = 1; i < 262 + 37; ++i)
        f.platform.tick();
    // The first tick and the 298 of the loop make 299, so the gap is in its last tick and the
    // player has not stopped yet.
    EXPECT_EQ(f.platform.taken, (std::vector<QueueEntry>{note(262, a4), gap(37)}));
    EXPECT_EQ(f.player.tone.divisor, silent_divisor);
    EXPECT_TRUE(f.player.started);
    f.platform.tick();
    EXPECT_FALSE(f.player.started);
    EXPECT_FALSE(f.player.tone.speaker_on);
    EXPECT_EQ(f.player.ticks_left, 0);

    // The next string starts the player again.
    f.play("N0");
    EXPECT_TRUE(f.player.started);
    EXPECT_EQ(music_queue_count(f.player), 1);
}

TEST(MusicPlayer, ConsecutiveEntriesFollowWithoutPause) {
    Fixture f;
    f.play("MBMLT255L32ACE");
    std::vector<int> starts;
    // The first note is taken at tick 1 and lasts 16 ticks, so the next must be taken at 17; a
    // tick lost between entries would shift the later starts.
    for (int tick = 1; f.player.started; ++tick) {
        const auto before = f.platform.taken.size();
        f.platform.tick();
        if (f.platform.taken.size() != before)
            starts.push_back(tick);
    }
    EXPECT_EQ(starts, (std::vector<int>{1, 17, 33}));
}

// Legato makes one entry of 5 bytes per note, and 38 of them fill 190 bytes. Even background mode
// has to wait for the 39th.
TEST(MusicPlayer, AFullQueueWaitsForTheTickToMakeRoom) {
    Fixture f;
    f.play("MBML" + std::string(39, 'A'));
    // 38 entries fit; the 39th needed the first to be taken.
    EXPECT_EQ(f.platform.waits, 1);
    EXPECT_EQ(f.platform.taken.size(), 1u);
    EXPECT_EQ(queued_entries(f.player).size(), 38u);
    EXPECT_EQ(music_queue_count(f.player), 38);
    EXPECT_EQ(f.player.bytes_used, 190);
}

// Room appears one entry at a time, so the last note goes in before its gap can. Queuing the pair
// again after the wait would leave an extra note in the joined list.
TEST(MusicPlayer, ANoteWhoseGapFoundNoRoomQueuesOnlyTheGap) {
    Fixture f;
    f.play("MB" + std::string(20, 'A'));  // 40 entries: note and gap, 20 times
    std::vector<QueueEntry> all = f.platform.taken;
    for (const QueueEntry& entry : queued_entries(f.player))
        all.push_back(entry);
    std::vector<QueueEntry> expected;
    for (int i = 0; i < 20; ++i) {
        expected.push_back(note(262, a4));
        expected.push_back(gap(37));
    }
    EXPECT_EQ(all, expected);
    EXPECT_EQ(f.platform.taken.size(), 2u);
    EXPECT_EQ(music_queue_count(f.player), 19);
}

TEST(MusicPlayer, ForegroundWaitsUntilTheLastNoteSounds) {
    Fixture f;
    f.play("AA");
    // The first tick loads 262, and after 262 ticks one is left. With one note waiting and one
    // tick left the wait ends, before the first gap and the second A are taken.
    EXPECT_EQ(f.platform.waits, 262);
    EXPECT_EQ(music_queue_count(f.player), 1);
    EXPECT_EQ(f.player.ticks_left, 1);

    // An empty text in foreground mode waits for the queue as well.
    f.play("MBMLT255L32AAA");
    const long before = f.platform.waits;
    f.play("MF");
    EXPECT_GT(f.platform.waits, before);
    EXPECT_LE(music_queue_count(f.player), 1);
    EXPECT_LE(f.player.ticks_left, 1);
}

// Both strings queue the same two notes; the mode command after them settles whether play_music
// returns at once or waits.
TEST(MusicPlayer, TheModeInForceAtTheEndDecides) {
    Fixture f;
    f.play("AAMB");
    EXPECT_EQ(f.platform.waits, 0);
    EXPECT_EQ(music_queue_count(f.player), 2);

    Fixture g;
    g.play("MBAAMF");
    EXPECT_GT(g.platform.waits, 0);
    EXPECT_EQ(music_queue_count(g.player), 1);
}

// The error leaves play_music before the player is started, yet both notes stay queued for the
// next call, even one with empty text.
TEST(MusicPlayer, ForegroundPlaysNotesLeftByAFailedString) {
    Fixture f;
    EXPECT_THROW(f.play("MLAAX"), RuntimeError);
    EXPECT_FALSE(f.player.started);
    EXPECT_EQ(music_queue_count(f.player), 2);
    f.play("");
    EXPECT_TRUE(f.player.started);
    EXPECT_LE(music_queue_count(f.player), 1);
}

TEST(MusicPlayer, StopDropsEverythingAndSilences) {
    Fixture f;
    f.play("MBMLT255L32ACEG");
    f.platform.tick();
    stop_player(f.player);
    EXPECT_FALSE(f.player.started);
    EXPECT_FALSE(f.player.tone.speaker_on);
    EXPECT_EQ(music_queue_count(f.player), 0);
    EXPECT_EQ(f.player.ticks_left, 0);
    EXPECT_TRUE(queued_entries(f.player).empty());
    EXPECT_FALSE(player_tick(f.player).has_value());

    // Stopping keeps the settings: the C is still legato, 16 ticks long and in octave 4, and
    // background mode leaves it queued.
    f.play("C");
    EXPECT_EQ(queued_entries(f.player), std::vector<QueueEntry>{note(16, 1193180 / 1047)});
}

TEST(MusicPlayer, TheRingWrapsAroundItsEnd) {
    // The notes C D E F G A B of octave 4, 100 of them through a ring of 38 entries, topped
    // up the way the music feeder does it.
    const char letters[] = "CDEFGAB";
    const int hz[] = {1047, 1175, 1319, 1397, 1568, 1760, 1976};
    Fixture f;
    f.play("MBMLT255L32");
    std::vector<QueueEntry> expected;
    for (int round = 0; round < 20; ++round) {
        std::string text;
        for (int i = 0; i < 5; ++i) {
            // The index runs on across strings, so round 0 ends on G and round 1 begins with A.
            const int k = (round * 5 + i) % 7;
            text += letters[k];
            expected.push_back(note(16, static_cast<std::uint16_t>(1193180 / hz[k])));
        }
        f.play(text);
        // At most 2 notes remain when 5 more arrive, so the ring never fills, while 100 entries of
        // 5 bytes still pass its end more than once.
        while (music_queue_count(f.player) >= 3)
            f.platform.tick();
    }
    while (f.player.started)
        f.platform.tick();
    EXPECT_EQ(f.platform.taken, expected);
    EXPECT_EQ(f.platform.waits, 0);
}

}  // namespace
}  // namespace intro
