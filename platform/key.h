// SPDX-License-Identifier: MIT
// A key as the keyboard buffer held it: a character code, or code 0 and a scan code for
// keys without a character (function keys, cursor keys).
#pragma once

#include <array>
#include <cstdint>

namespace intro {

struct Key {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;
    // Shift was held with a key without a character. The keyboard buffer of the time could
    // not tell Shift+Up from Up, and the program reads only code and scan; study mode's probe
    // keys (Shift and the arrows) look at it in a host that reads keys so (the terminal).
    bool shifted = false;
};

inline constexpr Key escape_key{27, 0x01};

// The keyboard buffer: a small ring that keeps keys until the program takes them, oldest
// first. When it is full, further keys are dropped, as the keyboard buffer of the time did.
struct KeyBuffer {
    static constexpr int capacity = 16;
    std::array<Key, capacity> keys{};
    int head = 0;
    int count = 0;

    bool push(Key key) {
        if (count == capacity)
            return false;
        keys[(head + count) % capacity] = key;
        ++count;
        return true;
    }
    bool pop(Key& key) {
        if (count == 0)
            return false;
        key = keys[head];
        head = (head + 1) % capacity;
        --count;
        return true;
    }
};

}  // namespace intro
