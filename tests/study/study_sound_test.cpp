// SPDX-License-Identifier: MIT
// Study mode's sound: samples only while playing at speed 1, as many as the virtual time the
// frames shown took, the tune audible in them; silent when paused, at other speeds and
// after a jump, and started afresh (in step) when play resumes at 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "study/study_session.h"
#include "study/study_sound.h"
#include "timing/machine_clock.h"

namespace intro {
namespace {

constexpr int rate = 48000;

struct Played {
    std::size_t samples = 0;
    int peak = 0;
    int restarts = 0;
};

// Plays the session for `ms` of real time in 20 ms slices, rendering after each.
Played play(StudySession& session, StudySoundRender& sound, long ms) {
    Played played;
    for (long done = 0; done < ms; done += 20) {
        session.advance(20'000'000);
        bool restarted = false;
        const auto& samples = sound.update(session.playback.sounding(), false, restarted);
        played.restarts += restarted;
        played.samples += samples.size();
        for (std::int16_t s : samples)
            played.peak = std::max(played.peak, std::abs(static_cast<int>(s)));
    }
    return played;
}

std::int64_t machine_sample(const StudyMachine& machine) {
    return machine.host().now_units() * rate / virtual_units_per_second;
}

TEST(StudySound, SoundsAtSpeedOneOnlyAsLongAsTheFramesShown) {
    StudySession session(StudySettings{}, 100);
    StudySoundRender sound(session.machine(), rate, SoundSettings{});

    // Paused: nothing.
    EXPECT_EQ(play(session, sound, 500).samples, 0u);

    // Playing at 1: from the frame it started at to the frame shown, every sample, once.
    session.apply(StudyAction::play_or_pause);
    const std::int64_t from = machine_sample(session.machine());
    const Played first = play(session, sound, 2000);
    EXPECT_EQ(first.restarts, 1);
    EXPECT_EQ(static_cast<std::int64_t>(first.samples), machine_sample(session.machine()) - from);
    EXPECT_GT(first.samples, static_cast<std::size_t>(rate * 19 / 10));
    EXPECT_GT(first.peak, 1000) << "the tune is heard";

    // Slower: silent; back at 1: afresh.
    session.apply(StudyAction::slower);
    EXPECT_EQ(play(session, sound, 500).samples, 0u);
    session.apply(StudyAction::faster);
    const Played again = play(session, sound, 500);
    EXPECT_EQ(again.restarts, 1);
    EXPECT_GT(again.samples, 0u);

    // A jump while playing: the sound starts again from the frame jumped to.
    session.go_to(1000);
    const std::int64_t jumped_from = machine_sample(session.machine());
    bool restarted = false;
    EXPECT_TRUE(sound.update(session.playback.sounding(), true, restarted).empty());
    EXPECT_TRUE(restarted);
    const Played after_jump = play(session, sound, 500);
    EXPECT_EQ(after_jump.restarts, 0);
    EXPECT_EQ(static_cast<std::int64_t>(after_jump.samples),
              machine_sample(session.machine()) - jumped_from);
}

}  // namespace
}  // namespace intro
