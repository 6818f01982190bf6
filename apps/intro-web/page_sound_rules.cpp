// SPDX-License-Identifier: MIT
// The sound's control rules for the page's strip (hosts/web/page/sound-strip.js), exported
// from intro-core so that the page has one set of rules with every host: the sound keys,
// what each control does and the note it shows. The page calls them from the moment the
// module is created, between runs too; none of them touches the program's state.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <string>

#include "apps/intro-web/page_sound_settings.h"
#include "hosts/common/key_table.h"
#include "sound/sound_controls.h"

// clang-format off
EM_JS(void, page_add_sound_key, (int control, const char* name, int acts_while_held), {
    Module.introPage.addSoundKey(control, name, acts_while_held !== 0);
});
// clang-format on

namespace {

intro::SoundControl control_from(int control) {
    return static_cast<intro::SoundControl>(control);
}

// The strip's name of a control: its buttons act as the keys of "mute" and "voice".
const char* strip_name(intro::SoundControl control) {
    switch (control) {
        case intro::SoundControl::mute:
            return "mute";
        case intro::SoundControl::volume_down:
            return "down";
        case intro::SoundControl::volume_up:
            return "up";
        case intro::SoundControl::switch_voice:
            break;
    }
    return "voice";
}

bool known_control(int control) {
    return control >= static_cast<int>(intro::SoundControl::mute) &&
           control <= static_cast<int>(intro::SoundControl::switch_voice);
}

}  // namespace

extern "C" {

// The sound keys' controls (a SoundControl's number, as the calls below and page_host_key
// give it), each with the strip's name of it and whether a held key goes on acting, given
// to introPage.addSoundKey.
EMSCRIPTEN_KEEPALIVE void page_sound_keys() {
    for (const intro::SoundKey& key : intro::sound_keys())
        page_add_sound_key(static_cast<int>(key.control), strip_name(key.control),
                           intro::acts_while_held(key.control) ? 1 : 0);
}

// The settings after the control, as voice (0 speaker, 1 clean) + 2 * muted + 4 * volume;
// -1 for a control that is none.
EMSCRIPTEN_KEEPALIVE int page_sound_controlled(int voice, int volume, int muted, int control) {
    if (!known_control(control))
        return -1;
    const intro::SoundSettings after =
        intro::controlled(intro::sound_from(voice, volume, muted), control_from(control));
    return (after.voice == intro::SpeakerVoice::clean ? 1 : 0) + (after.muted ? 2 : 0) +
           4 * after.volume;
}

// The note the control shows with the settings after it, as a zero-ended ASCII string that
// holds until the next call; empty for a control that is none.
EMSCRIPTEN_KEEPALIVE const char* page_sound_note(int voice, int volume, int muted, int control) {
    static std::string note;
    note = known_control(control)
               ? intro::sound_note(intro::sound_from(voice, volume, muted), control_from(control))
               : std::string();
    return note.c_str();
}

}  // extern "C"
