// SPDX-License-Identifier: MIT
// What the panel shows, against the machine it reads: clocks, music, the wire object, the
// heat under a point and the pixel under the pointer.
#include <gtest/gtest.h>

#include "demo/fire_setup.h"
#include "study/study_session.h"
#include "study/study_views.h"
#include "timing/machine_clock.h"

namespace intro {
namespace {

// Moves a study machine to a chosen frame, builds each panel view from it, and compares the view
// with the machine's own scene, music player, video state or settings. The views are read after
// the seek, so both sides describe the same frame. The first test steps one machine forward
// through several frames, and the last goes through a session to check the command text.
TEST(StudyViews, TheClocksFollowTheFrameAndTheStartAcrossMidnight) {
    StudySettings settings;
    // A tenth of a second before midnight: frame 350 ends 10 to 11 s later, between 00:00:09.90
    // and 00:00:10.90.
    settings.start = {23, 59, 59, 90};
    StudyMachine machine(settings);
    long ticks_before = 0;
    for (long frame : {1L, 2L, 35L, 36L, 350L}) {
        machine.seek(frame);
        const ClockView clock = clock_view(machine);
        EXPECT_EQ(clock.frame, frame);
        // Every frame waits two retraces of 1/70 s; the start-up took some before the first.
        EXPECT_GT(clock.virtual_seconds, frame * 2.0 / 70);
        EXPECT_LT(clock.virtual_seconds, frame * 2.0 / 70 + 1.0);
        // Not strictly greater, since frames 1 and 2 are only 1/35 s apart and can share a tick of
        // about 0.1 s.
        EXPECT_GE(clock.scene_ticks, ticks_before);
        ticks_before = clock.scene_ticks;
        EXPECT_GE(clock.seconds_to_next_tick, 0);
        EXPECT_LE(clock.seconds_to_next_tick, 0.1 + 1e-6);
    }
    // Ten seconds after the start: past midnight, about a hundred ticks run.
    const ClockView clock = clock_view(machine);
    EXPECT_EQ(clock.time_of_day.hours, 0);
    EXPECT_EQ(clock.time_of_day.minutes, 0);
    EXPECT_GE(clock.scene_ticks, 85);
    EXPECT_LE(clock.scene_ticks, 100);
    EXPECT_EQ(time_of_day_text(settings.start), "23:59:59.90");
}

TEST(StudyViews, TheMusicShowsTheScoreItsCurrentStringTheQueueAndTheTone) {
    StudyMachine machine;
    machine.seek(200);
    const MusicView music = music_view(machine);
    ASSERT_FALSE(music.score.empty());
    // Checked before the cast below, which would turn a negative index into a huge one.
    ASSERT_GE(music.current_string, 0);
    EXPECT_EQ(music.score[static_cast<std::size_t>(music.current_string)],
              machine.scene().music_string);
    int notes = 0;
    // The waiting list may hold entries of other kinds, so only those of kind 1 are compared with
    // the player's count.
    for (const QueueEntry& entry : music.waiting)
        notes += entry.kind == 1;
    EXPECT_EQ(notes, music_queue_count(machine.demo().music));
    const ToneState& tone = machine.demo().music.tone;
    if (tone.speaker_on)
        EXPECT_NEAR(music.frequency_hz, 1193182.0 / tone.divisor, 1e-9);
    else
        EXPECT_EQ(music.frequency_hz, 0);
}

TEST(StudyViews, TheWireHeatAndPixelViewsReadTheFrame) {
    StudyMachine machine;
    machine.seek(100);
    const WireView wire = wire_view(machine);
    EXPECT_EQ(wire.angle_a, machine.scene().angle_a);
    ASSERT_EQ(wire.points.size(), static_cast<std::size_t>(machine.scene().vertex_count + 1));
    // Starts at 1 because the list has one slot more than there are vertices, and slot 0 is not
    // held to the fire's bounds.
    for (std::size_t i = 1; i < wire.points.size(); ++i) {
        EXPECT_GE(wire.points[i].x, fire_left);
        EXPECT_LE(wire.points[i].x, fire_right);
    }
    for (const auto& triangle : wire.triangles)
        for (int corner : triangle)
            EXPECT_LT(static_cast<std::size_t>(corner), wire.points.size());

    const HeatView heat = heat_view(machine);
    EXPECT_EQ(heat.at(160, 100), machine.scene().heat_grid(160, 100));
    EXPECT_EQ(heat.at(fire_left - 2, 100), std::nullopt);

    const VideoState& video = machine.video();
    const auto pixel = pixel_view(machine, video, 160, 100);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->index, video.screen[100 * screen_width + 160]);
    // Each colour takes three consecutive palette entries, so index 5 starts at entry 15.
    EXPECT_EQ(pixel->rgb6[0], video.palette[static_cast<std::size_t>(pixel->index) * 3]);
    EXPECT_EQ(pixel->rgb8[0], six_bit_to_eight(pixel->rgb6[0]));
    // Offset 320 still lies inside the screen buffer, so x needs its own bound.
    EXPECT_FALSE(pixel_view(machine, video, 320, 0));
    EXPECT_FALSE(pixel_view(machine, video, 0, -1));
}

TEST(StudyViews, TheCaptureCommandNamesTheStartAndTheFrame) {
    StudySettings settings;
    // Single digits throughout, so the expected text shows each field padded to two.
    settings.start = {7, 5, 3, 1};
    StudySession session(settings, 1234);
    EXPECT_EQ(capture_command_for(session.machine(), "frames"),
              "intro-capture --start 07:05:03.01 --from 1234 --frames 1234 --png frames");
}

}  // namespace
}  // namespace intro
