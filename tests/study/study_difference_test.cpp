// SPDX-License-Identifier: MIT
// What changed since the previous frame, against two runs straight to the frames: the pixels
// counted changed are exactly those whose index differs, each with the effect that drew it
// now or erased; the machine shown never moves for it.
#include <gtest/gtest.h>

#include <numeric>

#include "study/study_session.h"

namespace intro {
namespace {

TEST(StudyDifference, ThePixelsChangedAreThoseOfTheFrameBeforeThatDifferByEffect) {
    StudySession session(StudySettings{}, 1);
    session.apply(StudyAction::difference);
    for (const long frame : {1L, 2L, 36L, 700L, 701L, 1500L}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        session.go_to(frame);
        const std::uint64_t state = session.machine().state_hash();
        session.update_difference();
        ASSERT_TRUE(session.difference);
        const DifferenceView& d = *session.difference;
        EXPECT_EQ(session.machine().state_hash(), state) << "the machine shown moved";
        EXPECT_EQ(d.frame, frame);

        StudyMachine before;
        before.seek(frame - 1);
        const VideoState& now = session.machine().video();
        const PixelOwners owners = pixel_owners(session.machine().demo(), session.machine().scene());
        int changed = 0;
        for (std::size_t at = 0; at < now.screen.size(); ++at) {
            const bool differs = now.screen[at] != before.video().screen[at];
            changed += differs;
            if (!differs)
                ASSERT_EQ(d.pixel[at], difference_unchanged) << at;
            else if (now.screen[at] == 0)
                ASSERT_EQ(d.pixel[at], difference_erased) << at;
            else
                ASSERT_EQ(d.pixel[at], static_cast<std::uint8_t>(*owners.owner[at])) << at;
        }
        EXPECT_EQ(d.changed, changed);
        EXPECT_EQ(std::accumulate(d.by_layer.begin(), d.by_layer.end(), 0) + d.erased, changed);
        if (frame > 36) {
            EXPECT_GT(d.by_layer[static_cast<std::size_t>(Layer::heat)], 0) << "the fire moves";
            EXPECT_GT(d.by_layer[static_cast<std::size_t>(Layer::stars)], 0) << "stars fall";
        }
    }
    session.apply(StudyAction::difference);
    EXPECT_FALSE(session.difference) << "hidden again";
}

}  // namespace
}  // namespace intro
