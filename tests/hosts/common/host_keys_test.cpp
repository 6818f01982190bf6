// SPDX-License-Identifier: MIT
// The one rule of the host's keys for the window, the study window and the page: which
// presses are the host's, by USB usage and by the browser's key names alike, and which of
// a held key's repeats act.
#include "hosts/common/host_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace intro {
namespace {

constexpr HostKey fullscreen{HostKeyKind::fullscreen};
constexpr HostKey study{HostKeyKind::study};
constexpr HostKey sound(SoundControl control) {
    return {HostKeyKind::sound, control};
}

TEST(HostKeys, WhichPressesAreTheHostsByUsageAndByWebCode) {
    struct Case {
        int usb_usage;
        std::string_view web_code;
        bool alt;
        std::optional<HostKey> key;
    };
    const Case cases[] = {
        {0x44, "F11", false, fullscreen},
        {0x44, "F11", true, fullscreen},
        {0x28, "Enter", true, fullscreen},
        {0x58, "NumpadEnter", true, fullscreen},  // either Enter with Alt
        {0x28, "Enter", false, std::nullopt},     // Enter alone is the program's
        {0x58, "NumpadEnter", false, std::nullopt},
        {0x3E, "F5", false, study},
        {0x40, "F7", false, sound(SoundControl::mute)},
        {0x41, "F8", false, sound(SoundControl::volume_down)},
        {0x42, "F9", true, sound(SoundControl::volume_up)},
        {0x43, "F10", false, sound(SoundControl::switch_voice)},
        {0x3F, "F6", false, HostKey{HostKeyKind::scaling}},
        {0x3D, "F4", false, HostKey{HostKeyKind::look}},
        {0x45, "F12", false, std::nullopt},
        {0x29, "Escape", false, std::nullopt},  // ESC ends the program: it is the program's
        {0x04, "KeyA", true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_key_of_usb_usage(c.usb_usage, c.alt), c.key)
            << c.web_code << " alt " << c.alt;
        EXPECT_EQ(host_key_of_web_code(c.web_code, c.alt), c.key) << c.web_code << " alt " << c.alt;
    }
    EXPECT_EQ(host_key_of_web_code("", true), std::nullopt);
    EXPECT_EQ(host_key_of_web_code("NoSuchKey", true), std::nullopt);
}

TEST(HostKeys, AHeldKeyActsOnceUnlessItStepsTheVolume) {
    struct Case {
        HostKey key;
        bool repeat_acts;
    };
    const Case cases[] = {
        {fullscreen, false},
        {study, false},
        {sound(SoundControl::mute), false},
        {sound(SoundControl::switch_voice), false},
        {sound(SoundControl::volume_down), true},
        {sound(SoundControl::volume_up), true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(host_key_acts(c.key, false)) << static_cast<int>(c.key.kind);
        EXPECT_EQ(host_key_acts(c.key, true), c.repeat_acts)
            << static_cast<int>(c.key.kind) << " " << static_cast<int>(c.key.control);
    }
}

}  // namespace
}  // namespace intro
