// SPDX-License-Identifier: MIT
// The speaker's sound must cost little: one second of audio in the speaker voice (the cone's
// filters included) under 0.5% of a second of one core (a realtime factor above 200). Each
// iteration renders one second at 48 kHz, the way a host does it: in blocks, with a tone
// change at every player tick where the tune changes note.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/music_player.h"
#include "sound/speaker_synth.h"

namespace {

using intro::SpeakerSynth;
using intro::ToneState;

constexpr int rate = 48000;
constexpr int block = 512;
const double samples_per_tick = rate * intro::player_tick_divisor / intro::pit_clock_hz;

// Renders `seconds` of a note every `ticks_per_note` ticks, cycling through `divisors`.
template <std::size_t N>
void render_tune(benchmark::State& state, const std::array<std::uint16_t, N>& divisors,
                 int ticks_per_note, intro::SpeakerVoice voice = intro::SpeakerVoice::speaker) {
    SpeakerSynth synth(rate, {voice, 70, false});
    std::vector<std::int16_t> out(block);
    long note = 0;
    double next_change = 0.0;
    for (auto _ : state) {
        const std::uint64_t end = synth.position() + rate;
        while (synth.position() < end) {
            while (next_change < static_cast<double>(synth.position() + block)) {
                synth.set_tone(next_change, ToneState{true, divisors[note++ % N]});
                next_change += ticks_per_note * samples_per_tick;
            }
            synth.render(out.data(), block);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * rate);
    // Seconds of audio per second of one core; the target is above 200.
    state.counters["realtime_factor"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// The tune's pitches and rests, one step every 16 ticks.
void BM_SpeakerOneSecondOfTheTune(benchmark::State& state) {
    const std::array<std::uint16_t, 8> divisors = {5423, 904, 2711, 1810, 5423, 18, 2711, 452};
    render_tune(state, divisors, 16);
}
BENCHMARK(BM_SpeakerOneSecondOfTheTune)->Unit(benchmark::kMicrosecond);

// The same in the clean voice: what the cone adds is the difference (it runs in both, so
// that a switch finds it ringing; only the fade between the voices is saved here).
void BM_SpeakerOneSecondOfTheTuneClean(benchmark::State& state) {
    const std::array<std::uint16_t, 8> divisors = {5423, 904, 2711, 1810, 5423, 18, 2711, 452};
    render_tune(state, divisors, 16, intro::SpeakerVoice::clean);
}
BENCHMARK(BM_SpeakerOneSecondOfTheTuneClean)->Unit(benchmark::kMicrosecond);

// The worst case: the highest tones still rendered, changing at every tick.
void BM_SpeakerOneSecondOfHighestTones(benchmark::State& state) {
    const std::array<std::uint16_t, 3> divisors = {60, 61, 150};
    render_tune(state, divisors, 1);
}
BENCHMARK(BM_SpeakerOneSecondOfHighestTones)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
