// SPDX-License-Identifier: MIT
// The window's study canvas: its picture is the frame as shown, pixel for pixel, drawing it
// leaves the machine as it was, and the timeline maps its columns onto the frames in order
// from the first to the last it spans.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <algorithm>
#include <vector>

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
    StudySession session(StudySettings{}, 1);
    EXPECT_EQ(session.timeline_frames(), 21000);  // the first ten minutes
    EXPECT_EQ(timeline_frame_at(session, -5), 1);
    EXPECT_EQ(timeline_frame_at(session, 0), 1);
    EXPECT_EQ(timeline_frame_at(session, screen_width - 1), session.timeline_frames());
    EXPECT_EQ(timeline_frame_at(session, screen_width + 40), session.timeline_frames());
    long last = 0;
    for (int x = 0; x < screen_width; ++x) {
        const long frame = timeline_frame_at(session, x);
        EXPECT_GE(frame, last) << x;
        last = frame;
    }
}

// The timeline's span widens by what playing, a step or the opening frame reached, never
// by a move of the timeline's own: a drag held at the bar's end (every motion event going to
// the frame under the pointer) stays at the end it started with.
TEST(StudyCanvas, TheTimelineWidensByPlayingAndNeverByItsOwnDrag) {
    const int end = screen_width - 1;
    // The window's loop between the motion events: paused, its time passes all the same.
    auto drag = [](std::vector<int> columns) {
        return [columns](StudySession& s) {
            for (const int x : columns) {
                s.go_to(timeline_frame_at(s, x));
                s.advance(17'000'000);
            }
        };
    };
    auto play_ms = [](long ms) {
        return [ms](StudySession& s) {
            s.apply(StudyAction::play_or_pause);
            for (long done = 0; done < ms; done += 20)
                s.advance(20'000'000);
            s.apply(StudyAction::play_or_pause);
        };
    };
    struct Case {
        const char* name;
        long open_at;
        std::function<void(StudySession&)> moves;
        long frame;
        long span;
    };
    const std::vector<Case> cases = {
        {"a drag from the middle to the end and past it", 1,
         drag({160, 240, end, end, end, end, end, end, end, end, end, end, screen_width + 30}),
         21000, 21000},
        {"opened past four fifths of ten minutes", 30000, [](StudySession&) {}, 30000, 37500},
        {"a step past four fifths", 16800,
         [](StudySession& s) { s.apply(StudyAction::ten_seconds_forward); }, 17150, 21437},
        {"playing past four fifths", 16800, play_ms(1000), 16835, 21043},
        {"a drag to the end, then a frame stepped on", 1,
         [&](StudySession& s) {
             drag({end, end})(s);
             s.apply(StudyAction::frame_forward);
         },
         21001, 26251},
        {"back to the start: the span stays", 30000,
         [](StudySession& s) { s.apply(StudyAction::to_start); }, 1, 37500},
    };
    for (const Case& c : cases) {
        StudySession session(StudySettings{}, c.open_at);
        c.moves(session);
        EXPECT_EQ(session.machine().frame(), c.frame) << c.name;
        EXPECT_EQ(session.timeline_frames(), c.span) << c.name;
        EXPECT_LE(session.machine().frame(), session.timeline_frames()) << c.name;
    }
}

}  // namespace
}  // namespace intro

namespace intro {
namespace {

// The window's pieces at sizes people's windows have: the picture at 4:3 as large as fits
// beside the panel, nothing overlapping or outside, and every piece's corners mapping back
// onto the canvas point they show.
TEST(StudyWindowLayout, ThePictureIsAsLargeAsFitsAtFourToThreeBesideThePanel) {
    struct Case {
        int width, height;
        bool panel;
        int picture_width;  // expected
        int scale;
    };
    const Case cases[] = {
        {1280, 960, true, 964, 1},   {1920, 1080, true, 1066, 2}, {640, 400, true, 324, 1},
        {1280, 960, false, 1173, 2}, {3840, 2160, true, 2133, 4}, {800, 600, false, 746, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.panel ? " with the panel" : ""));
        const StudyWindowLayout l = layout_study_window(c.width, c.height, c.panel);
        EXPECT_EQ(l.picture.width, c.picture_width);
        EXPECT_EQ(l.scale, c.scale);
        EXPECT_NEAR(l.picture.width * 3.0, l.picture.height * 4.0, 4.0);
        EXPECT_GE(l.picture.width, screen_width);
        EXPECT_EQ(l.timeline.width, l.picture.width);
        EXPECT_EQ(l.timeline.y, l.picture.y + l.picture.height);
        EXPECT_EQ(l.status.y, l.timeline.y + l.timeline.height);
        if (c.width >= 640 && c.height >= 400) {
            EXPECT_LE(l.status.y + l.status.height, c.height);
        }
        if (c.panel) {
            EXPECT_GT(l.panel.x, l.picture.x + l.picture.width - 1) << "the panel overlaps";
            EXPECT_LE(l.panel.x + l.panel.width, std::max(c.width, 636));
        } else {
            EXPECT_EQ(l.panel.width, 0);
        }
        using Point = std::pair<int, int>;
        const CanvasRect& p = l.picture;
        EXPECT_EQ(canvas_point(l, p.x, p.y), (Point{0, 0}));
        EXPECT_EQ(canvas_point(l, p.x + p.width - 1, p.y + p.height - 1), (Point{319, 199}));
        const auto on_line = canvas_point(l, l.timeline.x + l.timeline.width - 1,
                                          l.timeline.y + l.timeline.height / 2);
        ASSERT_TRUE(on_line);
        EXPECT_TRUE(on_timeline(on_line->first, on_line->second));
        EXPECT_EQ(on_line->first, screen_width - 1);
        if (c.panel) {
            EXPECT_EQ(canvas_point(l, l.panel.x, l.panel.y), (Point{study_panel_x, 0}));
        }
    }
}

// The probe without a mouse: the keys start it in the middle, move it a pixel and stop at
// the screen's edges; a click sets it anywhere on the screen, clamped.
TEST(StudyProbe, KeysMoveItAPixelAndTheScreensEdgesHoldIt) {
    StudySession session(StudySettings{}, 10);
    EXPECT_FALSE(session.probe);
    session.apply(StudyAction::probe_left);
    EXPECT_EQ(session.probe, std::make_pair(160, 100));
    session.apply(StudyAction::probe_left);
    session.apply(StudyAction::probe_down);
    EXPECT_EQ(session.probe, std::make_pair(159, 101));
    session.set_probe(0, 199);
    session.apply(StudyAction::probe_left);
    session.apply(StudyAction::probe_down);
    EXPECT_EQ(session.probe, std::make_pair(0, 199));
    session.set_probe(500, -3);
    EXPECT_EQ(session.probe, std::make_pair(319, 0));
    EXPECT_EQ(study_action_of_key("Shift+Up"), StudyAction::probe_up);
}

}  // namespace
}  // namespace intro

namespace intro {
namespace {

// The timeline's marks are the scene's own: a straight run's frames where the feeder went
// back to the top of the score, the slider turned to the other logo, the scroller started its
// message again, each once, in order, whichever way the machine got there.
TEST(StudyTimeline, TheScenesMarksAreWhereTheRunTurns) {
    constexpr long frames = 5000;
    StudyMachine straight;
    std::vector<SceneMarkAt> expected;
    for (long frame = 1; frame <= frames; ++frame) {
        const std::size_t cursor = straight.demo().stream.cursor;
        const std::int16_t logo = straight.scene().logo_select;
        const std::int16_t scroll = straight.scene().scroll_pos;
        straight.step(1);
        if (straight.demo().stream.cursor < cursor)
            expected.push_back({frame, SceneMark::tune_again});
        if (straight.scene().logo_select != logo)
            expected.push_back({frame, SceneMark::logo_slide});
        if (straight.scene().scroll_pos < scroll)
            expected.push_back({frame, SceneMark::scroller_again});
    }
    std::sort(expected.begin(), expected.end());
    for (const SceneMark kind :
         {SceneMark::tune_again, SceneMark::logo_slide, SceneMark::scroller_again})
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                [kind](const SceneMarkAt& m) { return m.mark == kind; }))
            << "no mark of kind " << static_cast<int>(kind) << " in " << frames << " frames";
    EXPECT_EQ(straight.scene_marks(), expected);

    // Another machine, there by seeks both ways: the same marks, once each.
    StudyMachine seeking;
    for (const long target : {2500L, 900L, frames, 4000L})
        seeking.seek(target);
    EXPECT_EQ(seeking.scene_marks(), expected);
}

}  // namespace
}  // namespace intro
