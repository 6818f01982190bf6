// SPDX-License-Identifier: MIT
// Which scene frame each refresh of a real display shows. The scene draws a frame every two
// of the emulated display's retraces (35 a second) on its own clock; a display refreshes at
// its own rate. Every frame is held the whole number of refreshes the two rates give, in a
// fixed pattern: at 60 Hz 12 refreshes in 7 frames (2,2,2,1,2,2,1), at 120 Hz 3s and 4s, at
// 144 Hz 4s and 5s, at 70, 140 and 280 Hz the same count for every frame. The pattern is
// that of the display's rate in whole hertz, counted on its refreshes (CadenceLock), and
// held to the scene's clock: where the display's measured rate is not a whole number
// (59.94 Hz), the two drift apart, and when they are more than 0.6 of a refresh apart the
// pattern slips by one refresh (one hold one shorter or longer, never out of the pattern's
// counts where it has two), so slips come at the interval the difference of the rates
// implies and nowhere else. The refreshes are the display's measured grid (RefreshMeasure),
// never a noisy clock reading. On a display with variable refresh there is no pattern:
// each frame goes out at its own time, the lead after it is due (frame_due_by).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace intro {

// The emulated retraces a scene frame takes: 2, so 35 frames a second.
inline constexpr std::int64_t retraces_per_frame = 2;
inline constexpr std::int64_t picoseconds_per_second = 1'000'000'000'000;

// A display's refreshes on the host's clock: refresh r comes at origin_ns + r * period_ps
// picoseconds (rounded down to the nanosecond).
struct RefreshGrid {
    std::int64_t origin_ns = 0;
    std::int64_t period_ps = 0;
};

std::int64_t refresh_time_ns(const RefreshGrid& grid, std::int64_t r);
// The refresh of the grid nearest to `t_ns`.
std::int64_t refresh_nearest(const RefreshGrid& grid, std::int64_t t_ns);
// The grid's rate in millihertz, rounded.
std::int64_t refresh_rate_mhz(const RefreshGrid& grid);

// When frame k of a run that keeps its pace is due: the end of retrace 2k, in ns after t0.
std::int64_t frame_due_ns(std::int64_t k);
// The last frame of a run that keeps its pace that is due at or before t_ns - lead_ns; -1
// before the first. With variable refresh, frame k goes out at frame_due_ns(k) + lead_ns.
std::int64_t frame_due_by(std::int64_t t_ns, std::int64_t lead_ns);
// The same rule for the frames a host has: a frame due at `due_ns` may show at a refresh at
// `refresh_ns` once the lead has passed.
constexpr bool frame_ready_for(std::int64_t due_ns, std::int64_t refresh_ns, std::int64_t lead_ns) {
    return due_ns <= refresh_ns - lead_ns;
}

// The fixed pattern of a display of `rate_hz` whole hertz: one cycle of `frames` scene frames
// over `refreshes` refreshes, and the refreshes each frame of the cycle is held.
struct CadencePattern {
    int rate_hz = 0;
    int frames = 0;
    int refreshes = 0;
    std::vector<int> holds;
};
CadencePattern cadence_pattern(int rate_hz);
// The whole rate whose pattern a display measured at `rate_mhz` follows: the nearest.
int pattern_rate_hz(std::int64_t rate_mhz);
// The same for a lock following `current_hz` already: it keeps it while the rate stays
// within 0.6 Hz of it, so that a rate near a half (62.5 Hz) measured a little either side
// does not start the pattern afresh at every refresh.
int pattern_rate_hz(std::int64_t rate_mhz, int current_hz);
// How often the pattern of `pattern_hz` (by default the nearest) slips by one refresh on a
// display measured at `rate_mhz`: every 1/|rate - pattern's rate| seconds; 0 when they are
// the same (it never slips).
double slip_interval_seconds(std::int64_t rate_mhz, int pattern_hz = 0);
// What a display measured at `rate_mhz` gives, in words, as the present logs say it:
// "measured 59.940 Hz: the pattern of 60 Hz (2,2,2,1,2,2,1), slipping a refresh every 16.7 s".
std::string describe_cadence(std::int64_t rate_mhz, int pattern_hz = 0);
// The largest difference, in ms, between a frame's hold and the 1/35 s it is due for.
double worst_hold_error_ms(const CadencePattern& pattern);

// The pattern held to the scene's clock. Positions are counted in 1/rate_hz of a frame: a
// refresh moves the pattern on by 35 of them.
struct CadenceLock {
    int rate_hz = 0;
    int shortest = 0;  // the pattern's holds
    int longest = 0;
    bool started = false;
    std::int64_t phase = 0;   // the pattern's position at refresh 0
    std::int64_t shown = -1;  // the frame the last refresh showed
    int held = 0;             // the refreshes it has been shown
    std::int64_t slips = 0;   // refreshes slipped so far, for the log
};

CadenceLock start_cadence_lock(int rate_hz);
// The frame of a run that keeps its pace that refresh `r`, at `refresh_ns` on the display's
// measured grid, shows; the frames are due `lead_ns` before they show. Refreshes come in
// order; one that jumps far from the scene's clock (the run was paused) starts the pattern
// afresh from there.
std::int64_t frame_for_refresh(CadenceLock& lock, std::int64_t r, std::int64_t refresh_ns,
                               std::int64_t lead_ns);

// The display's grid as the presenter measures it from the times its swaps complete: each
// time is counted as the refresh nearest to where the grid so far puts it (so a missed
// refresh counts as two), and the grid is fitted to the last `window` of them by least
// squares. Until it has measured a few, the grid runs at the nominal period it began with.
struct RefreshMeasure {
    static constexpr int window = 240;
    RefreshGrid grid;
    std::int64_t refreshes = 0;       // the refresh the last time was counted as
    std::int64_t count = 0;           // times noted
    std::vector<std::int64_t> index;  // the last `window` refreshes and their times, a ring
    std::vector<std::int64_t> time_ns;
};

RefreshMeasure start_refresh_measure(std::int64_t nominal_period_ps);
// Notes a swap completed at `t_ns`; returns the refresh it counts as (0 for the first).
std::int64_t note_refresh(RefreshMeasure& measure, std::int64_t t_ns);

}  // namespace intro
