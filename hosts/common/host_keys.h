// SPDX-License-Identifier: MIT
// The keys that belong to the host and never reach the program's key buffer, one rule for
// the window, the study window and the page: fullscreen (F11, or Alt with either Enter, the
// main one or the keypad's), study mode (F5), the CRT look on or off (F4), the scaling (F6:
// sharp, crisp, smooth) and the sound keys (F7 to F10, key_table.h).
// A host asks which host key a press is, then whether the press acts: the first press of a
// key always does; while a key is held its repeats act only for a volume key, so a held F7
// mutes once and a held F8 steps the volume on.
#pragma once

#include <optional>
#include <string_view>

#include "sound/sound_controls.h"

namespace intro {

// The page reads a kind by its number (hosts/web/page/keys.js): new kinds go at the end.
enum class HostKeyKind { fullscreen, study, sound, scaling, look };

struct HostKey {
    HostKeyKind kind = HostKeyKind::fullscreen;
    SoundControl control = SoundControl::mute;  // the sound key's control (kind sound)
    friend bool operator==(const HostKey&, const HostKey&) = default;
};

// The host key a physical key is (by its USB usage, as SDL's scancodes number keys), with
// Alt held or not; none when the press is the program's.
std::optional<HostKey> host_key_of_usb_usage(int usb_usage, bool alt);
// The same by the browser's name of the physical key (KeyboardEvent.code).
std::optional<HostKey> host_key_of_web_code(std::string_view web_code, bool alt);

// Whether a press of `key` acts: always the first, a repeat of a held key only for a volume
// key (sound_controls.h's acts_while_held).
bool host_key_acts(const HostKey& key, bool repeat);

}  // namespace intro
