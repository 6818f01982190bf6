// SPDX-License-Identifier: MIT
#include "study/study_sound.h"

#include "timing/machine_clock.h"

namespace intro {

// Renders the machine's tone changes into samples that keep step with the frame shown. The on_tone
// callback queues changes on the synth as the machine moves, and update, called after the move,
// renders up to the machine's present time. The machine must outlive this object, which holds a
// reference to it.
StudySoundRender::StudySoundRender(StudyMachine& machine, int sample_rate_hz,
                                   const SoundSettings& sound)
    : machine_(machine), rate_hz_(sample_rate_hz), sound_(sound) {
    machine_.on_tone = [this](std::int64_t tick, const ToneState& tone) {
        if (!synth_)
            return;
        // Machine time becomes synth time: sample 48000 with origin 44100 is the synth's 3900.
        const double at = tick_sample_time(tick, rate_hz_) - static_cast<double>(origin_sample_);
        if (at >= static_cast<double>(synth_->position()))
            synth_->set_tone(at, tone);
    };
}

StudySoundRender::~StudySoundRender() {
    // The callback captures this object, so it must not outlast it.
    machine_.on_tone = nullptr;
}

std::int64_t StudySoundRender::machine_sample() const {
    return machine_.host().now_units() * rate_hz_ / virtual_units_per_second;
}

const std::vector<std::int16_t>& StudySoundRender::update(bool sounding, bool jumped,
                                                          bool& restarted) {
    samples_.clear();
    restarted = false;
    if (synth_ && (!sounding || jumped))
        synth_.reset();
    if (!sounding)
        return samples_;
    if (!synth_) {
        synth_ = std::make_unique<SpeakerSynth>(rate_hz_, sound_);
        origin_sample_ = machine_sample();
        // A note may already be sounding, and the callback reports only later ticks.
        synth_->set_tone(0, machine_.demo().music.tone);
        restarted = true;
    }
    // Everything up to the frame shown.
    const std::int64_t target = machine_sample() - origin_sample_;
    const auto have = static_cast<std::int64_t>(synth_->position());
    if (target > have) {
        samples_.resize(static_cast<std::size_t>(target - have));
        synth_->render(samples_.data(), samples_.size());
    }
    return samples_;
}

void StudySoundRender::set_sound(const SoundSettings& sound) {
    sound_ = sound;
    // Without a synth, the settings wait in sound_ for the next one.
    if (synth_)
        synth_->set_sound(sound);
}

}  // namespace intro
