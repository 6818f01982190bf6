// SPDX-License-Identifier: MIT
#include "timing/display_cadence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "timing/machine_clock.h"

namespace intro {

namespace {

constexpr std::int64_t ps_per_ns = 1000;

// a / b rounded down (b > 0), for either sign of a.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// r refreshes of `period_ps` in whole nanoseconds, rounded down; split so that nothing
// overflows for a year of refreshes.
std::int64_t refreshes_ns(std::int64_t r, std::int64_t period_ps) {
    return r * (period_ps / ps_per_ns) + floor_div(r * (period_ps % ps_per_ns), ps_per_ns);
}

}  // namespace

std::int64_t refresh_time_ns(const RefreshGrid& grid, std::int64_t r) {
    return grid.origin_ns + refreshes_ns(r, grid.period_ps);
}

std::int64_t refresh_nearest(const RefreshGrid& grid, std::int64_t t_ns) {
    if (grid.period_ps <= 0)
        return 0;
    // (t - origin) in ps, plus half a period, over the period, rounded down.
    return floor_div((t_ns - grid.origin_ns) * ps_per_ns + grid.period_ps / 2, grid.period_ps);
}

std::int64_t refresh_rate_mhz(const RefreshGrid& grid) {
    if (grid.period_ps <= 0)
        return 0;
    constexpr std::int64_t mhz_ps = 1000 * picoseconds_per_second;
    return (mhz_ps + grid.period_ps / 2) / grid.period_ps;
}

std::int64_t frame_due_ns(std::int64_t k) {
    return retrace_end_ns(k * retraces_per_frame);
}

std::int64_t frame_due_by(std::int64_t t_ns, std::int64_t lead_ns) {
    const std::int64_t by = t_ns - lead_ns;
    if (by < 0)
        return -1;
    return retraces_ended(by) / retraces_per_frame;
}

CadencePattern cadence_pattern(int rate_hz) {
    CadencePattern pattern;
    pattern.rate_hz = rate_hz;
    if (rate_hz <= 0)
        return pattern;
    constexpr int frames_per_second = static_cast<int>(retraces_per_second / retraces_per_frame);
    const int common = std::gcd(rate_hz, frames_per_second);
    pattern.frames = frames_per_second / common;
    pattern.refreshes = rate_hz / common;
    // Frame n of the cycle shows from the first refresh at or after n/35 s.
    const auto first_refresh = [&](int n) {
        return (n * pattern.refreshes + pattern.frames - 1) / pattern.frames;
    };
    for (int n = 0; n < pattern.frames; ++n)
        pattern.holds.push_back(first_refresh(n + 1) - first_refresh(n));
    return pattern;
}

int pattern_rate_hz(std::int64_t rate_mhz) {
    return static_cast<int>((rate_mhz + 500) / 1000);
}

int pattern_rate_hz(std::int64_t rate_mhz, int current_hz) {
    constexpr std::int64_t keep_within_mhz = 600;
    if (current_hz > 0 && std::llabs(rate_mhz - current_hz * std::int64_t{1000}) <= keep_within_mhz)
        return current_hz;
    return pattern_rate_hz(rate_mhz);
}

double slip_interval_seconds(std::int64_t rate_mhz, int pattern_hz) {
    const int whole = pattern_hz > 0 ? pattern_hz : pattern_rate_hz(rate_mhz);
    const std::int64_t off = std::llabs(rate_mhz - whole * std::int64_t{1000});
    return off == 0 ? 0.0 : 1000.0 / static_cast<double>(off);
}

std::string describe_cadence(std::int64_t rate_mhz, int pattern_hz) {
    // Whole numbers only: the page's module carries no formatting of reals.
    const int whole = pattern_hz > 0 ? pattern_hz : pattern_rate_hz(rate_mhz);
    std::string holds;
    for (const int hold : cadence_pattern(whole).holds)
        holds += (holds.empty() ? "" : ",") + std::to_string(hold);
    std::string thousandths = std::to_string(rate_mhz % 1000);
    thousandths.insert(0, 3 - thousandths.size(), '0');
    std::string said = "measured " + std::to_string(rate_mhz / 1000) + "." + thousandths +
                       " Hz: the pattern of " + std::to_string(whole) + " Hz (" + holds + "), ";
    const std::int64_t off = std::llabs(rate_mhz - whole * std::int64_t{1000});
    if (off == 0)
        return said + "never slipping";
    // 1000 / off seconds, to the tenth, rounded.
    const std::int64_t tenths = (20000 / off + 1) / 2;
    return said + "slipping a refresh every " + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + " s";
}

double worst_hold_error_ms(const CadencePattern& pattern) {
    if (pattern.rate_hz <= 0)
        return 0;
    const double due_ms = 1000.0 * retraces_per_frame / retraces_per_second;
    double worst = 0;
    for (const int hold : pattern.holds)
        worst = std::max(worst, std::abs(1000.0 * hold / pattern.rate_hz - due_ms));
    return worst;
}

namespace {

constexpr std::int64_t frames_per_second = retraces_per_second / retraces_per_frame;
// A refresh's step along the pattern, in 1/rate of a frame.
constexpr std::int64_t refresh_step = frames_per_second;
// How far the pattern may be from the scene's clock before it slips: 0.6 of a refresh, so
// that after a slip (a whole refresh) it is 0.4 inside, clear of slipping back.
constexpr std::int64_t slip_at = refresh_step * 6 / 10;
// Further than this, the pattern starts afresh.
constexpr std::int64_t restart_at = refresh_step * 3;

// Where the scene's clock is at `t_ns` in 1/rate of a frame, rounded down.
std::int64_t clock_position(std::int64_t t_ns, int rate_hz) {
    const std::int64_t per_second = frames_per_second * rate_hz;
    const std::int64_t seconds = floor_div(t_ns, nanoseconds_per_second);
    const std::int64_t rest = t_ns - seconds * nanoseconds_per_second;
    return seconds * per_second + rest * per_second / nanoseconds_per_second;
}

}  // namespace

CadenceLock start_cadence_lock(int rate_hz) {
    CadenceLock lock;
    lock.rate_hz = std::max(1, rate_hz);
    const CadencePattern pattern = cadence_pattern(lock.rate_hz);
    lock.shortest = *std::min_element(pattern.holds.begin(), pattern.holds.end());
    lock.longest = *std::max_element(pattern.holds.begin(), pattern.holds.end());
    return lock;
}

std::int64_t frame_for_refresh(CadenceLock& lock, std::int64_t r, std::int64_t refresh_ns,
                               std::int64_t lead_ns) {
    const std::int64_t clock = clock_position(refresh_ns - lead_ns, lock.rate_hz);
    std::int64_t position = r * refresh_step + lock.phase;
    if (!lock.started || std::llabs(position - clock) > restart_at) {
        lock.started = true;
        lock.phase = clock - r * refresh_step;
        position = clock;
        lock.shown = -1;
        lock.held = 0;
    }
    const auto frame_at = [&](std::int64_t p) { return floor_div(p, lock.rate_hz); };
    // A pattern whose holds are all one count can only slip to one refresh more or less.
    const int shortest = lock.shortest == lock.longest ? lock.shortest - 1 : lock.shortest;
    const int longest = lock.shortest == lock.longest ? lock.longest + 1 : lock.longest;
    // A slip changes only the hold of the frame on show, and only at the refresh where it
    // would give way or stay: the frames after it keep the pattern, from its new phase.
    const std::int64_t ahead = position - clock;
    const std::int64_t planned = frame_at(position);
    if (lock.shown >= 0 && ahead < -slip_at && planned == lock.shown && lock.held >= shortest &&
        frame_at(position + refresh_step) == lock.shown + 1) {
        // Behind the clock: the frame on show gives way one refresh early.
        lock.phase += refresh_step;
        position += refresh_step;
        ++lock.slips;
    } else if (lock.shown >= 0 && ahead > slip_at && planned == lock.shown + 1 &&
               lock.held + 1 <= longest && frame_at(position - refresh_step) == lock.shown) {
        // Ahead: the frame on show stays one refresh longer.
        lock.phase -= refresh_step;
        position -= refresh_step;
        ++lock.slips;
    }
    const std::int64_t frame = frame_at(position);
    if (frame == lock.shown) {
        ++lock.held;
    } else {
        lock.shown = frame;
        lock.held = 1;
    }
    return frame;
}

RefreshMeasure start_refresh_measure(std::int64_t nominal_period_ps) {
    RefreshMeasure measure;
    measure.grid.period_ps = nominal_period_ps;
    measure.index.reserve(RefreshMeasure::window);
    measure.time_ns.reserve(RefreshMeasure::window);
    return measure;
}

namespace {

// The least-squares line through the ring's (refresh, time) pairs, in coordinates local to
// its oldest pair so that the sums stay small and exact enough in doubles.
void fit(RefreshMeasure& m) {
    const std::size_t n = m.index.size();
    const std::size_t oldest = m.count > RefreshMeasure::window
                                   ? static_cast<std::size_t>(m.count % RefreshMeasure::window)
                                   : 0;
    const std::int64_t r0 = m.index[oldest];
    const std::int64_t t0 = m.time_ns[oldest];
    double sr = 0, st = 0, srr = 0, srt = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = static_cast<double>(m.index[i] - r0);
        const double t = static_cast<double>(m.time_ns[i] - t0);
        sr += r;
        st += t;
        srr += r * r;
        srt += r * t;
    }
    const double count = static_cast<double>(n);
    const double spread = count * srr - sr * sr;
    if (spread <= 0)
        return;
    const double slope_ns = (count * srt - sr * st) / spread;
    const double at_r0_ns = (st - slope_ns * sr) / count;
    if (!(slope_ns > 0))
        return;
    m.grid.period_ps = std::llround(slope_ns * ps_per_ns);
    // The origin is where refresh 0 falls on the fitted line.
    m.grid.origin_ns = t0 + std::llround(at_r0_ns) - refreshes_ns(r0, m.grid.period_ps);
}

}  // namespace

std::int64_t note_refresh(RefreshMeasure& m, std::int64_t t_ns) {
    if (m.count == 0) {
        m.grid.origin_ns = t_ns;
        m.refreshes = 0;
    } else {
        // Never the same refresh twice: a time that comes early still counts as the next.
        m.refreshes = std::max(m.refreshes + 1, refresh_nearest(m.grid, t_ns));
    }
    const std::size_t slot = static_cast<std::size_t>(m.count % RefreshMeasure::window);
    if (m.index.size() < RefreshMeasure::window) {
        m.index.push_back(m.refreshes);
        m.time_ns.push_back(t_ns);
    } else {
        m.index[slot] = m.refreshes;
        m.time_ns[slot] = t_ns;
    }
    ++m.count;
    // A line needs a few points to stand on; until then the nominal period holds.
    if (m.index.size() >= 8)
        fit(m);
    return m.refreshes;
}

}  // namespace intro
