// SPDX-License-Identifier: MIT
// The cadence rule for the page's display (hosts/web/page/picture.js), in a bare module of
// its own (intro-cadence.wasm, fetched once the first frame shows), so that the page keeps its
// frames on the browser's refreshes by the rule the window keeps (timing/display_cadence.h): the
// browser's refresh rate measured from its animation frames, and the frame each refresh shows held
// in the pattern of that rate. The page's times are milliseconds of performance.now(); the
// display's refreshes are measured on them as they come, the program's frames on its clock from
// `origin_ms`, which moves after a seek or a hold.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "timing/display_cadence.h"
#include "timing/machine_clock.h"

namespace {

struct PageCadence {
    intro::RefreshMeasure measure;
    intro::CadenceLock lock;
    std::int64_t refresh = -1;  // the refresh the last picture goes out at
};

// The page's browsers say no rate: 60 Hz until the frames have measured it.
constexpr int first_guess_hz = 60;
// Frames are drawn an animation frame before they show, and the program hands a frame over
// some time after its retrace: it runs on the page's own thread between animation frames,
// woken by timers that come late by a few milliseconds.
constexpr std::int64_t handover_ns = 10'000'000;

std::int64_t lead_for(std::int64_t period_ps) {
    return period_ps * 16 / 10 / 1000 + handover_ns;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void* page_cadence_new() {
    auto* cadence = new PageCadence;
    cadence->measure = intro::start_refresh_measure(intro::picoseconds_per_second / first_guess_hz);
    cadence->lock = intro::start_cadence_lock(first_guess_hz);
    return cadence;
}

EMSCRIPTEN_KEEPALIVE void page_cadence_free(void* cadence) {
    delete static_cast<PageCadence*>(cadence);
}

// An animation frame at `now_ms`, the program's clock at `origin_ms`: the last emulated
// retrace whose picture the picture drawn now is to show, by the pattern, with frames
// finishing at retraces 2k + parity + 1; -1 for none yet.
EMSCRIPTEN_KEEPALIVE double page_cadence_retrace(void* cadence_pointer, double now_ms,
                                                 double origin_ms, int parity) {
    auto& cadence = *static_cast<PageCadence*>(cadence_pointer);
    const std::int64_t now = intro::ns_from_ms(now_ms);
    const std::int64_t r = intro::note_refresh(cadence.measure, now);
    const intro::RefreshGrid& grid = cadence.measure.grid;
    const int rate_hz = intro::pattern_rate_hz(intro::refresh_rate_mhz(grid), cadence.lock.rate_hz);
    if (rate_hz != cadence.lock.rate_hz) {
        const std::int64_t slips = cadence.lock.slips;
        cadence.lock = intro::start_cadence_lock(rate_hz);
        cadence.lock.slips = slips;
    }
    // Drawn now, it goes out at the next refresh.
    cadence.refresh = r + 1;
    const std::int64_t next_ns =
        intro::refresh_time_ns(grid, cadence.refresh) - intro::ns_from_ms(origin_ms);
    const std::int64_t due_offset = intro::retrace_end_ns(parity + 1);
    const std::int64_t k = intro::frame_for_refresh(cadence.lock, cadence.refresh,
                                                    next_ns - due_offset, lead_for(grid.period_ps));
    return k < 0 ? -1.0 : static_cast<double>(intro::retraces_per_frame * k + parity + 1);
}

EMSCRIPTEN_KEEPALIVE double page_cadence_refresh(void* cadence) {
    return static_cast<double>(static_cast<PageCadence*>(cadence)->refresh);
}

EMSCRIPTEN_KEEPALIVE int page_cadence_rate_mhz(void* cadence) {
    return static_cast<int>(
        intro::refresh_rate_mhz(static_cast<PageCadence*>(cadence)->measure.grid));
}

// What the frames have measured, as the present log's line says it (a zero-ended ASCII
// string that holds until the next call): "measured 59.940 Hz: the pattern of 60 Hz
// (2,2,2,1,2,2,1), slipping a refresh every 16.7 s".
EMSCRIPTEN_KEEPALIVE const char* page_cadence_said(void* cadence) {
    static std::string said;
    const auto& page = *static_cast<PageCadence*>(cadence);
    said = intro::describe_cadence(intro::refresh_rate_mhz(page.measure.grid), page.lock.rate_hz);
    return said.c_str();
}

EMSCRIPTEN_KEEPALIVE int page_cadence_slips(void* cadence) {
    return static_cast<int>(static_cast<PageCadence*>(cadence)->lock.slips);
}

}  // extern "C"
