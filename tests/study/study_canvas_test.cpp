// SPDX-License-Identifier: MIT
// The window's study canvas: its picture is the frame as shown, pixel for pixel, drawing it
// leaves the machine as it was, and the timeline maps its columns onto the frames in order
// from the first to the last it spans.
#include <gtest/gtest.h>

#include "study/study_canvas.h"

namespace intro {
namespace {

TEST(StudyCanvas, ThePictureIsTheShownFrameAndDrawingChangesNoState) {
    StudySession session(StudySettings{}, 700);
    session.layers.toggle(Layer::logos);
    const std::uint64_t state = session.machine().state_hash();
    StudyCanvas canvas;
    draw_study_canvas(session, std::make_pair(160, 100), canvas);
    EXPECT_EQ(session.machine().state_hash(), state);
    ASSERT_EQ(canvas.width, study_canvas_width(true));
    const VideoState shown = session.shown();
    // The wire is drawn over the picture: compare away from the fire square.
    for (int y : {0, 20, 45, 180, 199})
        for (int x = 0; x < screen_width; ++x) {
            const int index = shown.screen[static_cast<std::size_t>(y * screen_width + x)];
            const std::uint32_t expected =
                0xFF000000u |
                std::uint32_t{six_bit_to_eight(shown.palette[static_cast<std::size_t>(index) * 3])}
                    << 16 |
                std::uint32_t{
                    six_bit_to_eight(shown.palette[static_cast<std::size_t>(index) * 3 + 1])}
                    << 8 |
                six_bit_to_eight(shown.palette[static_cast<std::size_t>(index) * 3 + 2]);
            ASSERT_EQ(canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)], expected)
                << x << "," << y;
        }
    session.panel_shown = false;
    draw_study_canvas(session, std::nullopt, canvas);
    EXPECT_EQ(canvas.width, screen_width);
}

TEST(StudyCanvas, TheTimelineRunsFromTheFirstFrameToItsEndInOrder) {
    StudyMachine machine;
    EXPECT_EQ(timeline_frame_at(machine, -5), 1);
    EXPECT_EQ(timeline_frame_at(machine, 0), 1);
    EXPECT_EQ(timeline_frame_at(machine, screen_width - 1), timeline_frames(machine));
    EXPECT_EQ(timeline_frame_at(machine, screen_width + 40), timeline_frames(machine));
    long last = 0;
    for (int x = 0; x < screen_width; ++x) {
        const long frame = timeline_frame_at(machine, x);
        EXPECT_GE(frame, last) << x;
        last = frame;
    }
    EXPECT_EQ(timeline_frames(machine), 21000);  // the first ten minutes
}

}  // namespace
}  // namespace intro
