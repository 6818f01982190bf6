// SPDX-License-Identifier: MIT
// The study machine against the capture: whatever the way to a frame (playing, stepping
// either way, seeking across snapshots, changing speed, hiding layers, leaving and coming
// back, playing on out of study mode, playing backwards, bookmarks, the A-B loop, a place
// typed), the frame and palette are the capture's for that frame, and
// the whole machine's state is that of a run that went straight there.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/time_of_day_text.h"
#include "study/study_session.h"
#include "study/study_views.h"
#include "tests/study/capture_reference.h"

namespace intro {
namespace {

using testing::capture_frame_hashes;
using testing::frame_hash;

constexpr long reference_frames = 400;
constexpr long test_interval = 50;  // snapshots every 50 frames, so that seeks cross several

StudySettings settings_from(TimeOfDay start) {
    StudySettings settings;
    settings.start = start;
    settings.snapshot_interval = test_interval;
    return settings;
}

// The state of a machine that ran straight from its start to `frame`, one per frame asked.
std::uint64_t straight_state(TimeOfDay start, long frame) {
    static std::map<std::pair<long, long>, std::uint64_t> known;
    const auto key = std::make_pair(hundredths_since_midnight(start), frame);
    if (auto it = known.find(key); it != known.end())
        return it->second;
    StudySettings settings = settings_from(start);
    settings.snapshot_interval = 1000000;  // no snapshot on the way: the plain run
    StudyMachine machine(settings);
    machine.seek(frame);
    return known[key] = machine.state_hash();
}

// One step of a sequence: what it does to the session, and its name for the failure text.
struct Step {
    std::string name;
    std::function<void(StudySession&)> apply;
};

Step act(StudyAction action, std::string name) {
    return {std::move(name), [action](StudySession& s) { s.apply(action); }};
}
Step play_for_ms(long ms) {
    return {"play " + std::to_string(ms) + " ms", [ms](StudySession& s) {
                if (s.playback.paused)
                    s.apply(StudyAction::play_or_pause);
                // Real time in uneven slices, as a host's frames come.
                for (long done = 0; done < ms; done += 17)
                    s.advance(std::min(17L, ms - done) * 1'000'000);
            }};
}
Step go_to(long frame) {
    return {"timeline to " + std::to_string(frame), [frame](StudySession& s) { s.go_to(frame); }};
}
// A seek run as the window runs a long one: `slice` frames at a time, until it has arrived.
Step seek_in_slices(long frame, long slice) {
    return {"to " + std::to_string(frame) + " in slices of " + std::to_string(slice),
            [frame, slice](StudySession& s) {
                s.begin_go_to(frame);
                while (!s.go_on_seeking(slice)) {
                    ASSERT_TRUE(s.seeking());
                    // Stepping and playing wait for the seek; the layers do not.
                    s.apply(StudyAction::frame_back);
                    s.advance(50'000'000);
                }
                EXPECT_FALSE(s.seeking());
                EXPECT_EQ(s.machine().frame(), frame);
            }};
}
// A seek begun, run a little, then stopped: back at the frame shown before it.
Step seek_stopped(long frame, long slices) {
    return {"to " + std::to_string(frame) + " stopped after " + std::to_string(slices) + " slices",
            [frame, slices](StudySession& s) {
                const long before = s.machine().frame();
                s.begin_go_to(frame);
                for (long i = 0; i < slices; ++i)
                    s.go_on_seeking(10);
                s.apply(StudyAction::stop_seek);
                EXPECT_FALSE(s.seeking());
                EXPECT_EQ(s.machine().frame(), before);
            }};
}
// A seek taken over by another before it arrived (a drag goes on): the second one's frame.
Step seek_taken_over(long first, long second) {
    return {"to " + std::to_string(first) + ", then " + std::to_string(second),
            [first, second](StudySession& s) {
                s.begin_go_to(first);
                s.go_on_seeking(25);
                s.begin_go_to(second);
                while (!s.go_on_seeking(25)) {
                }
                EXPECT_EQ(s.machine().frame(), second);
            }};
}
Step leave_and_enter_again() {
    return {"leave and enter again", [](StudySession& s) {
                const long frame = s.machine().frame();
                const StudySettings settings = s.machine().settings();
                s = StudySession(settings, frame);
            }};
}

// Out of study mode and playing on, then back: the frames played on are the run's own.
Step leave_and_play_on(long ms) {
    return {"leave and play on " + std::to_string(ms) + " ms", [ms](StudySession& s) {
                s.play_on();
                for (long done = 0; done < ms; done += 17)
                    s.advance(std::min(17L, ms - done) * 1'000'000);
                s.back_to_study();
            }};
}

// Types `text` into the place to go to, or (empty) the time of day `seconds` after the start.
Step go_to_typed(std::string text, int seconds = 0) {
    return {"typed " + (text.empty() ? std::to_string(seconds) + " s after the start" : text),
            [text, seconds](StudySession& s) {
                s.apply(StudyAction::go_to_typed);
                s.type(text.empty() ? time_of_day_text(time_of_day_after(
                                          s.machine().settings().start, seconds * 100))
                                    : text);
                s.go_to_typed();
            }};
}

struct Sequence {
    std::string name;
    long open_at;
    std::vector<Step> steps;
};

std::vector<Sequence> sequences() {
    return {
        {"play and pause",
         1,
         {play_for_ms(1000), act(StudyAction::play_or_pause, "pause"), play_for_ms(500)}},
        {"step forward and back",
         10,
         {act(StudyAction::frame_forward, "frame forward"),
          act(StudyAction::frame_back, "frame back"), act(StudyAction::frame_back, "frame back"),
          act(StudyAction::frame_forward, "frame forward")}},
        {"step back across a snapshot",
         52,
         {act(StudyAction::frame_back, "frame back"), act(StudyAction::frame_back, "frame back"),
          act(StudyAction::frame_back, "frame back")}},
        {"seconds both ways",
         1,
         {act(StudyAction::ten_seconds_forward, "ten seconds forward"),
          act(StudyAction::second_back, "second back"),
          act(StudyAction::second_forward, "second forward"),
          act(StudyAction::ten_seconds_back, "ten seconds back"),
          act(StudyAction::second_forward, "second forward")}},
        {"seek forward and back across snapshots",
         1,
         {go_to(377), go_to(49), go_to(50), go_to(251), go_to(199), go_to(1), go_to(400)}},
        {"speed changes while playing",
         30,
         {act(StudyAction::slower, "slower"), play_for_ms(700), act(StudyAction::slower, "slower"),
          act(StudyAction::slower, "slower"), play_for_ms(900), act(StudyAction::faster, "faster"),
          act(StudyAction::faster, "faster"), act(StudyAction::faster, "faster"),
          act(StudyAction::faster, "faster"), play_for_ms(800)}},
        {"layers hidden and shown again",
         120,
         {act(StudyAction::layer_cube, "hide cube"), act(StudyAction::layer_stars, "hide stars"),
          act(StudyAction::frame_forward, "frame forward"),
          act(StudyAction::layer_pulse, "hide pulse"), go_to(60),
          act(StudyAction::show_every_layer, "show every layer"),
          act(StudyAction::layer_heat, "hide heat"), act(StudyAction::layer_heat, "show heat")}},
        {"to the start", 333, {act(StudyAction::to_start, "to the start")}},
        {"seeks in slices, stopped, taken over",
         60,
         {seek_in_slices(377, 7), seek_stopped(30, 2), seek_stopped(399, 1), seek_in_slices(12, 5),
          seek_taken_over(350, 101), seek_taken_over(20, 260), seek_in_slices(260, 1)}},
        {"leave and enter again",
         140,
         {leave_and_enter_again(), act(StudyAction::frame_back, "frame back"),
          leave_and_enter_again(), play_for_ms(300)}},
        {"play backwards across snapshots and to the start",
         130,
         {act(StudyAction::play_backwards, "backwards"), play_for_ms(700),
          act(StudyAction::faster, "faster"), act(StudyAction::faster, "faster"), play_for_ms(900),
          act(StudyAction::play_forwards, "forwards"), play_for_ms(300),
          act(StudyAction::play_backwards, "backwards"), play_for_ms(3000)}},
        {"bookmarks set and jumped to",
         40,
         {act(StudyAction::bookmark, "bookmark"), go_to(260),
          act(StudyAction::bookmark, "bookmark"), go_to(120),
          act(StudyAction::bookmark, "bookmark"), act(StudyAction::next_bookmark, "next bookmark"),
          act(StudyAction::previous_bookmark, "previous bookmark"),
          act(StudyAction::previous_bookmark, "previous bookmark"),
          act(StudyAction::next_bookmark, "next bookmark")}},
        {"the A-B loop forwards and backwards",
         90,
         {act(StudyAction::loop_start, "A"), go_to(140), act(StudyAction::loop_end, "B"),
          act(StudyAction::faster, "faster"), act(StudyAction::faster, "faster"), play_for_ms(1900),
          act(StudyAction::play_backwards, "backwards"), play_for_ms(1300)}},
        {"go to a place typed", 5, {go_to_typed("333"), go_to_typed("", 3), go_to_typed("17")}},
        {"leave, play on and come back",
         200,
         {act(StudyAction::slower, "slower"), act(StudyAction::frame_back, "frame back"),
          leave_and_play_on(1500), act(StudyAction::frame_back, "frame back"),
          leave_and_play_on(400)}},
    };
}

class StudyExactness : public ::testing::TestWithParam<TimeOfDay> {};

TEST_P(StudyExactness, EveryWayToAFrameGivesTheCapturesFrameAndTheStraightRunsState) {
    const TimeOfDay start = GetParam();
    const std::vector<std::uint64_t> capture = capture_frame_hashes(start, reference_frames);
    for (const Sequence& sequence : sequences()) {
        StudySession session(settings_from(start), sequence.open_at);
        std::string path = sequence.name + ": open at " + std::to_string(sequence.open_at);
        for (const Step& step : sequence.steps) {
            step.apply(session);
            path += ", " + step.name;
            const long frame = session.machine().frame();
            ASSERT_GE(frame, 1) << path;
            ASSERT_LE(frame, reference_frames) << path;
            EXPECT_EQ(frame_hash(session.machine().video()),
                      capture[static_cast<std::size_t>(frame)])
                << path << " (frame " << frame << ")";
            EXPECT_EQ(session.machine().state_hash(), straight_state(start, frame))
                << path << " (frame " << frame << ")";
            if (session.layers.all_shown()) {
                EXPECT_EQ(frame_hash(session.shown()), capture[static_cast<std::size_t>(frame)])
                    << path;
            }
        }
    }
}

// From noon, and a few seconds before midnight, so that the runs cross it.
INSTANTIATE_TEST_SUITE_P(Starts, StudyExactness,
                         ::testing::Values(TimeOfDay{12, 0, 0, 0}, TimeOfDay{23, 59, 55, 37}),
                         [](const ::testing::TestParamInfo<TimeOfDay>& info) {
                             return info.param.hours == 12 ? std::string("noon")
                                                           : std::string("before_midnight");
                         });

// Leaving study mode plays on from the frame shown: every frame after it is the capture's
// next frame of the same run, at the scene's own speed whatever the speed studied at.
TEST(StudyPlayOn, TheFramesAfterLeavingContinueTheStudyRunsFrames) {
    const TimeOfDay start{23, 59, 55, 37};
    const std::vector<std::uint64_t> capture = capture_frame_hashes(start, reference_frames);
    StudySession session(settings_from(start), 120);
    session.apply(StudyAction::slower);
    session.apply(StudyAction::frame_back);
    ASSERT_EQ(session.apply(StudyAction::enter_or_leave), StudyHostTask::leave);
    session.play_on();
    EXPECT_FALSE(session.playback.paused);
    EXPECT_TRUE(session.playback.sounding());
    long last = session.machine().frame();
    EXPECT_EQ(last, 119);
    // Two seconds of real time in a host's uneven slices: about 70 frames.
    for (long done = 0, slice = 9; done < 2000; done += slice, slice = slice % 23 + 7) {
        session.advance(slice * 1'000'000);
        const long frame = session.machine().frame();
        ASSERT_GE(frame, last);
        ASSERT_LE(frame, last + 4);
        EXPECT_EQ(frame_hash(session.machine().video()), capture[static_cast<std::size_t>(frame)])
            << "frame " << frame;
        last = frame;
    }
    EXPECT_NEAR(last, 119 + 70, 2);
    EXPECT_EQ(time_of_day_text(session.machine().settings().start), "23:59:55.37");
    session.back_to_study();
    EXPECT_TRUE(session.playback.paused);
    EXPECT_FALSE(session.playing_on);
}

// The A-B loop keeps playing between its ends, whichever way; the bookmarks jump in order.
TEST(StudyNavigation, TheLoopStaysBetweenItsEndsAndBookmarksGoInOrder) {
    StudySession session(settings_from({12, 0, 0, 0}), 200);
    session.apply(StudyAction::loop_end);  // B before A: the same loop once both are set
    session.go_to(150);
    session.apply(StudyAction::loop_start);
    ASSERT_TRUE(session.looping());
    EXPECT_EQ(*session.loop_a, 150);
    EXPECT_EQ(*session.loop_b, 200);
    for (const StudyAction direction : {StudyAction::play_forwards, StudyAction::play_backwards}) {
        session.apply(direction);
        session.apply(StudyAction::faster);
        const long jumps = session.loop_jumps;
        for (int i = 0; i < 300; ++i) {
            session.advance(20'000'000);
            ASSERT_GE(session.machine().frame(), 150);
            ASSERT_LE(session.machine().frame(), 200);
        }
        EXPECT_GE(session.loop_jumps, jumps + 2) << "it went round";
        session.apply(StudyAction::slower);
    }
    session.apply(StudyAction::loop_clear);
    EXPECT_FALSE(session.looping());

    for (const long frame : {300L, 100L, 250L}) {
        session.go_to(frame);
        session.apply(StudyAction::bookmark);
    }
    EXPECT_EQ(session.bookmarks, (std::vector<long>{100, 250, 300}));
    session.go_to(250);
    session.apply(StudyAction::bookmark);  // again on a bookmark: removed
    EXPECT_EQ(session.bookmarks, (std::vector<long>{100, 300}));
    session.apply(StudyAction::next_bookmark);
    EXPECT_EQ(session.machine().frame(), 300);
    session.apply(StudyAction::next_bookmark);  // none after: stays
    EXPECT_EQ(session.machine().frame(), 300);
    EXPECT_EQ(session.note, "no bookmark after this frame");
    session.apply(StudyAction::previous_bookmark);
    EXPECT_EQ(session.machine().frame(), 100);
}

// A place typed: a frame, or the first frame at or after a time of day of the run, also
// across midnight; anything else is refused with a note and moves nothing.
TEST(StudyNavigation, APlaceTypedIsAFrameOrTheFirstFrameAtATimeOfDay) {
    struct Case {
        TimeOfDay start;
        const char* text;
        long frame;  // 0: refused
    };
    const Case cases[] = {
        {{12, 0, 0, 0}, "700", 700},
        {{12, 0, 0, 0}, "1", 1},
        {{12, 0, 0, 0}, "0", 0},
        {{12, 0, 0, 0}, "12:00:05.00", -1},
        {{23, 59, 55, 37}, "00:00:02.50", -1},
        {{12, 0, 0, 0}, "12:00", 0},
        {{12, 0, 0, 0}, "", 0},
        {{12, 0, 0, 0}, "1234567890", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StudySession session(settings_from(c.start), 40);
        session.apply(StudyAction::go_to_typed);
        session.type(c.text);
        const bool went = session.go_to_typed();
        EXPECT_FALSE(session.typing);
        EXPECT_EQ(went, c.frame != 0);
        if (c.frame == 0) {
            EXPECT_EQ(session.machine().frame(), 40);
            EXPECT_TRUE(session.note.starts_with("not a frame or a time of day"));
        } else if (c.frame > 0) {
            EXPECT_EQ(session.machine().frame(), c.frame);
        } else {
            // The first frame whose time of day is the one typed or later.
            const std::int64_t start = hundredths_since_midnight(c.start);
            auto run = [&](const StudyMachine& m) {
                return (hundredths_since_midnight(clock_view(m).time_of_day) - start +
                        hundredths_per_day) %
                       hundredths_per_day;
            };
            const std::int64_t want = (hundredths_since_midnight(*parse_time_of_day_text(c.text)) -
                                       start + hundredths_per_day) %
                                      hundredths_per_day;
            const long frame = session.machine().frame();
            EXPECT_GE(run(session.machine()), want);
            session.go_to(frame - 1);
            EXPECT_LT(run(session.machine()), want) << "frame " << frame << " is not the first";
        }
    }
}

TEST(StudyMachine, SnapshotsStayWithinTheirMemoryLimitAndSeeksStayExact) {
    StudySettings settings = settings_from({12, 0, 0, 0});
    settings.snapshot_interval = 10;
    StudyMachine probe(settings);
    // Room for about six snapshots: the run below would take forty at the first interval.
    settings.snapshot_memory_limit = 6 * probe.snapshots_bytes() + probe.snapshots_bytes() / 2;
    StudyMachine machine(settings);
    machine.seek(400);
    EXPECT_LE(machine.snapshots_bytes(), settings.snapshot_memory_limit);
    EXPECT_GT(machine.snapshot_interval(), 10);
    EXPECT_GE(machine.snapshot_count(), 3u);
    const std::vector<std::uint64_t> capture = capture_frame_hashes(settings.start, 400);
    for (long frame : {397L, 3L, 255L, 254L, 1L}) {
        machine.seek(frame);
        EXPECT_EQ(frame_hash(machine.video()), capture[static_cast<std::size_t>(frame)]) << frame;
    }
}

// Far into a run the store has thinned out; the machine's own snapshots near its frame keep
// steps back short. Stepping back a long way, across where those snapshots reach, and
// forward again lands on the capture's frames and the straight run's state every time.
TEST(StudyMachine, StepsBackPastTheNearbySnapshotsStayExact) {
    StudySettings settings = settings_from({12, 0, 0, 0});
    settings.snapshot_interval = 10;
    settings.nearby_snapshots = 4;  // forty frames' worth: the steps below go well past them
    StudyMachine probe(settings);
    settings.snapshot_memory_limit = 3 * probe.snapshots_bytes();
    StudyMachine machine(settings);
    machine.seek(reference_frames);
    ASSERT_GE(machine.snapshot_interval(), 80) << "the store has thinned out";
    const std::vector<std::uint64_t> capture =
        capture_frame_hashes(settings.start, reference_frames);
    const long steps[] = {-1, -1, -35, -1, -35, -35, -1, -35, +35, -1, -120, +1, -35, -1, +200};
    for (const long step : steps) {
        const long frame = machine.step(step);
        ASSERT_EQ(frame_hash(machine.video()), capture[static_cast<std::size_t>(frame)])
            << "after a step of " << step << " to " << frame;
        ASSERT_EQ(machine.state_hash(), straight_state(settings.start, frame)) << frame;
    }
}

}  // namespace
}  // namespace intro

namespace intro {
namespace {

// The machine shown and the one filling ahead share one store: seeks while it fills and after
// it has finished land on the capture's frames, and the snapshots reach as far as it ran.
TEST(StudyMachine, SeeksBesideTheMachineThatFillsAheadStayExact) {
#if defined(INTRO_STUDY_WITHOUT_THREADS) && INTRO_STUDY_WITHOUT_THREADS
    GTEST_SKIP() << "built without threads: no machine fills ahead";
#endif
    const TimeOfDay start{12, 0, 0, 0};
    const std::vector<std::uint64_t> capture = capture_frame_hashes(start, reference_frames);
    StudySettings settings = settings_from(start);
    settings.fill_ahead_frames = reference_frames;
    StudySession session(settings, 1);
    const long targets[] = {333, 12, 250, 251, 99, 400, 1, 175};
    for (long frame : targets) {
        session.go_to(frame);
        EXPECT_EQ(frame_hash(session.machine().video()), capture[static_cast<std::size_t>(frame)])
            << "while filling, frame " << frame;
    }
    ASSERT_NE(session.filler(), nullptr);
    session.filler()->wait();
    EXPECT_EQ(session.filler()->reached(), reference_frames);
    EXPECT_EQ(session.machine().snapshots_reach(), reference_frames);
    for (long frame : targets) {
        session.go_to(frame);
        EXPECT_EQ(frame_hash(session.machine().video()), capture[static_cast<std::size_t>(frame)])
            << "after filling, frame " << frame;
        EXPECT_EQ(session.machine().state_hash(), straight_state(start, frame)) << frame;
    }
}

}  // namespace
}  // namespace intro
