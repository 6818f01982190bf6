// SPDX-License-Identifier: MIT
// Prints what the sound's controls do, as the program has it (sound/sound_controls), for
// every control from a spread of settings, as JSON lines: the page's own copy of the rules
// (hosts/web/page/sound-strip.js) is checked against them.
#include <cstdio>

#include "sound/sound_controls.h"

int main() {
    using namespace intro;
    const SoundControl controls[] = {SoundControl::mute, SoundControl::volume_down,
                                     SoundControl::volume_up, SoundControl::switch_voice};
    const char* control_names[] = {"mute", "down", "up", "voice"};
    for (const SpeakerVoice voice : {SpeakerVoice::speaker, SpeakerVoice::clean}) {
        for (const int volume : {0, 1, 5, 9, 10, 11, 50, 90, 91, 95, 99, 100}) {
            for (const bool muted : {false, true}) {
                for (int c = 0; c < 4; ++c) {
                    const SoundSettings before{voice, volume, muted};
                    const SoundSettings after = controlled(before, controls[c]);
                    std::printf(
                        "{\"before\":{\"voice\":\"%s\",\"volume\":%d,\"muted\":%s},"
                        "\"control\":\"%s\","
                        "\"after\":{\"voice\":\"%s\",\"volume\":%d,\"muted\":%s},"
                        "\"note\":\"%s\"}\n",
                        speaker_voice_name(before.voice).data(), before.volume,
                        before.muted ? "true" : "false", control_names[c],
                        speaker_voice_name(after.voice).data(), after.volume,
                        after.muted ? "true" : "false", sound_note(after, controls[c]).c_str());
                }
            }
        }
    }
    return 0;
}
