// SPDX-License-Identifier: MIT
#include "hosts/common/host_keys.h"

#include "hosts/common/key_table.h"
#include "hosts/common/pc_scan_codes.h"

namespace intro {

namespace usage = usb_keys;

// Alt matters only for the two Enter keys; the function keys match with or without it, so Alt+F5
// is still study mode.
std::optional<HostKey> host_key_of_usb_usage(int usb_usage, bool alt) {
    if (usb_usage == usage::f11 ||
        (alt && (usb_usage == usage::enter || usb_usage == usage::keypad_enter)))
        return HostKey{HostKeyKind::fullscreen};
    if (usb_usage == usage::f5)
        return HostKey{HostKeyKind::study};
    if (usb_usage == usage::f4)
        return HostKey{HostKeyKind::look};
    if (usb_usage == usage::f6)
        return HostKey{HostKeyKind::scaling};
    // F7 to F10 are matched by the key table's own rows, so an empty result here leaves the press
    // to the program.
    if (const std::optional<SoundControl> control = sound_control_of_usb_usage(usb_usage))
        return HostKey{HostKeyKind::sound, *control};
    return std::nullopt;
}

std::optional<HostKey> host_key_of_web_code(std::string_view web_code, bool alt) {
    const int usb_usage = usb_usage_of_web_code(web_code);
    if (usb_usage == 0)
        return std::nullopt;
    return host_key_of_usb_usage(usb_usage, alt);
}

bool host_key_acts(const HostKey& key, bool repeat) {
    // The control is consulted only for the sound kind, because a key of another kind still
    // carries the default, mute.
    return !repeat || (key.kind == HostKeyKind::sound && acts_while_held(key.control));
}

}  // namespace intro
