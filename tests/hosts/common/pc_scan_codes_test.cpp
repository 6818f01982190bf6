// SPDX-License-Identifier: MIT
// The scan code table by USB usage and by the browser's key names: the keys the page knew,
// the keys only the desktop knew before, and the keys the keyboard buffer never saw.
#include "hosts/common/pc_scan_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace intro {
namespace {

// The browser's keys and their scan codes as the page first had them, in its own words.
std::vector<std::pair<std::string, int>> keys_the_page_knew() {
    std::vector<std::pair<std::string, int>> keys = {
        {"Escape", 0x01},      {"Minus", 0x0c},       {"Equal", 0x0d},        {"Backspace", 0x0e},
        {"Tab", 0x0f},         {"BracketLeft", 0x1a}, {"BracketRight", 0x1b}, {"Enter", 0x1c},
        {"NumpadEnter", 0x1c}, {"Semicolon", 0x27},   {"Quote", 0x28},        {"Backquote", 0x29},
        {"Backslash", 0x2b},   {"Comma", 0x33},       {"Period", 0x34},       {"Slash", 0x35},
        {"Space", 0x39},       {"Home", 0x47},        {"ArrowUp", 0x48},      {"PageUp", 0x49},
        {"ArrowLeft", 0x4b},   {"ArrowRight", 0x4d},  {"End", 0x4f},          {"ArrowDown", 0x50},
        {"PageDown", 0x51},    {"Insert", 0x52},      {"Delete", 0x53},
    };
    const std::string digits = "1234567890";
    for (std::size_t i = 0; i < digits.size(); ++i)
        keys.emplace_back("Digit" + digits.substr(i, 1), 0x02 + static_cast<int>(i));
    const std::pair<std::string, int> rows[] = {
        {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1e}, {"ZXCVBNM", 0x2c}};
    for (const auto& [letters, first] : rows) {
        for (std::size_t i = 0; i < letters.size(); ++i)
            keys.emplace_back("Key" + letters.substr(i, 1), first + static_cast<int>(i));
    }
    for (int f = 1; f <= 10; ++f)
        keys.emplace_back("F" + std::to_string(f), 0x3a + f);
    return keys;
}

// The scan code of the key the browser names `web_code`, the way the page finds it.
std::uint8_t scan_code_by_name(std::string_view web_code) {
    return pc_scan_code_of_usb_usage(usb_usage_of_web_code(web_code));
}

TEST(PcScanCodes, TheBrowsersKeysKeepTheirScanCodes) {
    for (const auto& [name, scan] : keys_the_page_knew())
        EXPECT_EQ(scan_code_by_name(name), scan) << name;
}

TEST(PcScanCodes, KeysByUsageAndByNameAgree) {
    struct Case {
        int usb_usage;
        const char* web_code;
        int scan;
    };
    const Case cases[] = {
        {0x04, "KeyA", 0x1E},    {0x27, "Digit0", 0x0B},        {0x29, "Escape", 0x01},
        {0x44, "F11", 0x85},     {0x45, "F12", 0x86},           {0x52, "ArrowUp", 0x48},
        {0x5F, "Numpad7", 0x47}, {0x63, "NumpadDecimal", 0x53}, {0x64, "IntlBackslash", 0x56},
        {0x32, "", 0x2B},       // the ISO key left of Enter: the browser calls it Backslash
        {0x39, "CapsLock", 0},  // lock keys and modifiers never reached the buffer
        {0xE1, "ShiftLeft", 0},  {0x46, "PrintScreen", 0},      {-1, "keya", 0},
        {1000, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc_scan_code_of_usb_usage(c.usb_usage), c.scan) << c.usb_usage;
        if (c.web_code[0] != '\0') {
            EXPECT_EQ(scan_code_by_name(c.web_code), c.scan) << c.web_code;
        }
    }

    std::set<int> usages;
    std::set<std::string_view> names;
    for (const PcKey& key : pc_keys()) {
        EXPECT_TRUE(usages.insert(key.usb_usage).second) << "usage twice: " << key.usb_usage;
        EXPECT_NE(key.scan, 0) << key.usb_usage;
        EXPECT_EQ(pc_scan_code_of_usb_usage(key.usb_usage), key.scan);
        if (!key.web_code.empty()) {
            EXPECT_TRUE(names.insert(key.web_code).second) << "name twice: " << key.web_code;
            EXPECT_EQ(scan_code_by_name(key.web_code), key.scan) << key.web_code;
        }
    }
}

}  // namespace
}  // namespace intro
