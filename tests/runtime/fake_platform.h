// SPDX-License-Identifier: MIT
// A platform for the run-time tests: keys from a queue, a set time of day, and a log of the
// calls the run-time makes.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/quiet_platform.h"
#include "runtime/text_console.h"

namespace intro::testing {

class FakePlatform : public QuietPlatform {
  public:
    std::deque<Key> keys;
    TimeOfDay time{};
    bool interactive = false;
    std::vector<std::string> calls;
    std::vector<TextConsole> shown;

    bool open_display(const VideoState&) override { return true; }
    TimeOfDay time_of_day() override { return time; }
    bool take_key(Key& key) override {
        if (keys.empty())
            return false;
        key = keys.front();
        keys.pop_front();
        return true;
    }
    void lock_timer() override { calls.push_back("lock_timer"); }
    void unlock_timer() override { calls.push_back("unlock_timer"); }
    void show_text_console(const TextConsole& console) override {
        calls.push_back("show_text_console");
        shown.push_back(console);
    }
    bool console_is_interactive() override { return interactive; }
    void wait_for_key_if_interactive() override { calls.push_back("wait_for_key"); }
    void shutdown() override { calls.push_back("shutdown"); }
};

}  // namespace intro::testing
