// SPDX-License-Identifier: MIT
// What a long seek says while it runs: how far it has come, and how long it has left at the
// pace it kept, in words.
#include <gtest/gtest.h>

#include <string>

#include "study/seek_progress.h"

namespace intro {
namespace {

TEST(SeekProgress, SaysHowFarAndHowLongAtThePaceKept) {
    struct Case {
        long started, target, frame;
        std::int64_t elapsed_ns;
        const char* text;
    };
    const Case cases[] = {
        // Nothing run yet: no pace to go by.
        {1, 100'000'001, 1, 50'000'000, "to frame 100000001: 0 %"},
        // 30 000 frames a second: 3 333 s left.
        {1, 100'000'001, 30'001, 1'000'000'000, "to frame 100000001: 0 %\nabout 56 min left"},
        {1, 100'000'001, 1'000'001, 100'000'000'000,
         "to frame 100000001: 1 %\nabout 2 h 45 min left"},
        {1000, 3000, 2000, 500'000'000, "to frame 3000: 50 %\nunder a second left"},
        {0, 40'000, 10'000, 1'000'000'000, "to frame 40000: 25 %\nabout 3 s left"},
        {0, 40'000, 1'000, 1'000'000'000, "to frame 40000: 2 %\nabout 39 s left"},
    };
    for (const Case& c : cases) {
        StudySeek seek;
        seek.started = c.started;
        seek.target = c.target;
        EXPECT_EQ(seek_progress_text(seek, seek_progress(seek, c.frame, c.elapsed_ns)), c.text)
            << c.frame;
    }
}

TEST(SeekProgress, DurationsInTheUnitAPersonReadsThem) {
    const std::pair<double, const char*> cases[] = {
        {0.4, "under a second"},    {1.4, "about 1 s"},
        {89, "about 89 s"},         {90, "about 2 min"},
        {3599, "about 60 min"},     {5399, "about 90 min"},
        {5400, "about 1 h 30 min"}, {36000 + 65, "about 10 h 01 min"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(duration_text(seconds), text) << seconds;
}

}  // namespace
}  // namespace intro
