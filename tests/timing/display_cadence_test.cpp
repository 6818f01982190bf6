// SPDX-License-Identifier: MIT
// The cadence rule on simulated displays: over 10 000 scene frames every frame is shown, in
// order, for a run of refreshes the pattern of the two rates gives; where the display's rate
// is not a whole number of hertz the pattern slips by one refresh at the drift's interval and
// only there; with variable refresh every frame goes out at its own time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "timing/display_cadence.h"
#include "timing/machine_clock.h"

namespace intro {
namespace {

constexpr int frames_watched = 10'000;

struct Display {
    const char* name;
    std::int64_t period_ps;  // the display's true period
};

// The refreshes each scene frame is held on `display`, for the frames 1 .. frames_watched
// (frame 0 is cut short by the start). The display's first refresh comes a third of a
// refresh after t0, so that no refresh lands exactly on a frame's due time.
std::vector<int> holds_on(const RefreshGrid& grid, std::int64_t lead_ns) {
    CadenceLock lock = start_cadence_lock(pattern_rate_hz(refresh_rate_mhz(grid)));
    std::vector<int> holds;
    std::int64_t shown = -1;
    int run = 0;
    for (std::int64_t r = 0;; ++r) {
        const std::int64_t frame = frame_for_refresh(lock, r, refresh_time_ns(grid, r), lead_ns);
        // The frame on show is never one the scene has not reached, and never a refresh
        // behind it.
        const std::int64_t due = frame_due_by(refresh_time_ns(grid, r), lead_ns);
        EXPECT_LE(std::abs(frame - due), 1) << "refresh " << r;
        if (frame == shown) {
            ++run;
            continue;
        }
        // Never a frame skipped, never one shown again after the next: one step at a time.
        EXPECT_EQ(frame, shown + 1)
            << "refresh " << r << " shows frame " << frame << " after " << shown;
        if (shown >= 1)
            holds.push_back(run);
        if (frame > frames_watched)
            return holds;
        shown = frame;
        run = 1;
    }
}

TEST(DisplayCadence, EveryFrameHeldThePatternsCountSlippingOnlyAtTheDriftsInterval) {
    const Display displays[] = {
        {"60 Hz", 16'666'666'667}, {"59.94 Hz", 16'683'333'333}, {"75 Hz", 13'333'333'333},
        {"120 Hz", 8'333'333'333}, {"144 Hz", 6'944'444'444},    {"165 Hz", 6'060'606'061},
        {"240 Hz", 4'166'666'667}, {"140 Hz", 7'142'857'143},    {"280 Hz", 3'571'428'571},
        {"70 Hz", 14'285'714'286}, {"143.98 Hz", 6'945'409'084},
    };
    for (const Display& display : displays) {
        SCOPED_TRACE(display.name);
        const RefreshGrid grid{display.period_ps / 3000, display.period_ps};
        const std::int64_t rate_mhz = refresh_rate_mhz(grid);
        const CadencePattern pattern = cadence_pattern(pattern_rate_hz(rate_mhz));
        const std::vector<int> holds = holds_on(grid, display.period_ps / 1000 + 2'000'000);
        ASSERT_EQ(holds.size(), static_cast<std::size_t>(frames_watched));

        // Every hold is one the pattern has.
        for (std::size_t n = 0; n < holds.size(); ++n) {
            ASSERT_TRUE(std::find(pattern.holds.begin(), pattern.holds.end(), holds[n]) !=
                        pattern.holds.end())
                << "frame " << n + 1 << " held " << holds[n];
        }
        // One cycle of the pattern's frames takes its refreshes, except around a slip, where
        // it takes one refresh more or less, never two.
        const double interval_frames = slip_interval_seconds(rate_mhz) * 35;
        std::vector<std::size_t> slips;  // the first window of each run of windows off
        bool in_slip = false;
        for (std::size_t n = 0; n + pattern.frames <= holds.size(); ++n) {
            const int sum =
                std::accumulate(holds.begin() + static_cast<long>(n),
                                holds.begin() + static_cast<long>(n) + pattern.frames, 0);
            ASSERT_LE(std::abs(sum - pattern.refreshes), 1) << "frames from " << n + 1;
            const bool off = sum != pattern.refreshes;
            if (off && !in_slip)
                slips.push_back(n);
            in_slip = off;
        }
        if (interval_frames == 0) {
            EXPECT_TRUE(slips.empty()) << slips.size() << " slips on a whole rate";
            continue;
        }
        const double expected = frames_watched / interval_frames;
        EXPECT_LE(std::abs(static_cast<double>(slips.size()) - expected), 1.0)
            << slips.size() << " slips, " << expected << " expected";
        for (std::size_t i = 1; i < slips.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(slips[i] - slips[i - 1]), interval_frames,
                        pattern.frames)
                << "slips " << i - 1 << " and " << i;
        }
    }
}

TEST(DisplayCadence, PatternsOfTheCommonRates) {
    struct Case {
        int rate_hz;
        std::vector<int> holds;
        double worst_ms;
    };
    const Case cases[] = {
        {60, {2, 2, 2, 1, 2, 2, 1}, 11.905}, {70, {2}, 0},  {75, {3, 2, 2, 2, 2, 2, 2}, 11.429},
        {120, {4, 3, 4, 3, 4, 3, 3}, 4.762}, {140, {4}, 0}, {280, {8}, 0},
    };
    for (const Case& c : cases) {
        const CadencePattern pattern = cadence_pattern(c.rate_hz);
        EXPECT_EQ(pattern.holds, c.holds) << c.rate_hz;
        EXPECT_EQ(std::accumulate(pattern.holds.begin(), pattern.holds.end(), 0),
                  pattern.refreshes);
        EXPECT_NEAR(worst_hold_error_ms(pattern), c.worst_ms, 0.001) << c.rate_hz;
    }
    const CadencePattern at_144 = cadence_pattern(144);
    EXPECT_EQ(at_144.frames, 35);
    EXPECT_EQ(at_144.refreshes, 144);
    EXPECT_EQ(std::count(at_144.holds.begin(), at_144.holds.end(), 5), 4);
    EXPECT_EQ(std::count(at_144.holds.begin(), at_144.holds.end(), 4), 31);
    // 59.94 Hz follows 60's pattern and slips every 16.7 s.
    EXPECT_EQ(pattern_rate_hz(59'940), 60);
    EXPECT_NEAR(slip_interval_seconds(59'940), 16.667, 0.001);
    EXPECT_EQ(slip_interval_seconds(144'000), 0.0);
    // A pattern is kept while the rate stays within 0.6 Hz of it: a rate measured either
    // side of a half does not start it afresh.
    EXPECT_EQ(pattern_rate_hz(62'499, 63), 63);
    EXPECT_EQ(pattern_rate_hz(62'501, 62), 62);
    EXPECT_EQ(pattern_rate_hz(62'300, 63), 62);
    EXPECT_EQ(pattern_rate_hz(62'501, 0), 63);
    // As the present logs say it.
    EXPECT_EQ(describe_cadence(59'940),
              "measured 59.940 Hz: the pattern of 60 Hz (2,2,2,1,2,2,1), slipping a refresh "
              "every 16.7 s");
    EXPECT_EQ(describe_cadence(140'000),
              "measured 140.000 Hz: the pattern of 140 Hz (4), never slipping");
}

TEST(DisplayCadence, VariableRefreshShowsEveryFrameAtItsOwnTime) {
    // The display refreshes when a frame goes out: at its due time plus the lead.
    constexpr std::int64_t lead_ns = 2'000'000;
    for (std::int64_t k = 1; k <= frames_watched; ++k) {
        const std::int64_t shown = frame_due_ns(k) + lead_ns;
        const std::int64_t held = frame_due_ns(k + 1) + lead_ns - shown;
        ASSERT_NEAR(static_cast<double>(held), 1e9 / 35, 1.0) << "frame " << k;
        // The rule shows that frame at that time and until the next goes out.
        ASSERT_EQ(frame_due_by(shown, lead_ns), k);
        ASSERT_EQ(frame_due_by(shown + held - 1, lead_ns), k);
    }
}

TEST(DisplayCadence, AfterAPauseThePatternStartsAfreshFromTheClock) {
    // 60 Hz; the run stops for study mode for 10 s and goes on from the clock's present.
    const RefreshGrid grid{5'000'000, 16'666'666'667};
    constexpr std::int64_t lead_ns = 20'000'000;
    CadenceLock lock = start_cadence_lock(60);
    for (std::int64_t r = 0; r < 100; ++r)
        frame_for_refresh(lock, r, refresh_time_ns(grid, r), lead_ns);
    std::int64_t previous = -1;
    for (std::int64_t r = 700; r < 800; ++r) {
        const std::int64_t t = refresh_time_ns(grid, r);
        const std::int64_t frame = frame_for_refresh(lock, r, t, lead_ns);
        EXPECT_LE(std::abs(frame - frame_due_by(t, lead_ns)), 1) << "refresh " << r;
        if (previous >= 0) {
            EXPECT_LE(frame - previous, 1) << "refresh " << r;
        }
        previous = frame;
    }
}

TEST(RefreshMeasure, CountsAndMeasuresTheDisplaysRefreshesThroughJitterAndMisses) {
    struct Case {
        const char* name;
        std::int64_t true_period_ps;
        std::int64_t nominal_period_ps;  // what the display's mode said
    };
    const Case cases[] = {
        {"59.94 Hz said to be 60", 16'683'333'333, 16'666'666'667},
        {"144 Hz", 6'944'444'444, 6'944'444'444},
        {"75 Hz said to be 60", 13'333'333'333, 16'666'666'667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshMeasure measure = start_refresh_measure(c.nominal_period_ps);
        const RefreshGrid truth{5'000'000, c.true_period_ps};
        std::uint32_t noise = 12345;
        std::int64_t r = 0;
        for (int swap = 0; swap < 3000; ++swap) {
            // A swap completes up to 0.4 ms after its refresh; now and then one is missed.
            noise = noise * 1664525u + 1013904223u;
            const std::int64_t late_ns = (noise >> 8) % 400'000;
            if (swap > 100 && swap % 97 == 0)
                ++r;
            ASSERT_EQ(note_refresh(measure, refresh_time_ns(truth, r) + late_ns), r)
                << "swap " << swap;
            ++r;
        }
        EXPECT_NEAR(static_cast<double>(refresh_rate_mhz(measure.grid)),
                    static_cast<double>(refresh_rate_mhz(truth)), 5.0);
    }
}

}  // namespace
}  // namespace intro
