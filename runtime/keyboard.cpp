// SPDX-License-Identifier: MIT
#include "runtime/keyboard.h"

namespace intro {

std::string read_key(Platform& platform) {
    Key key;
    if (!platform.take_key(key))
        return {};
    if (key.code != 0)
        return std::string(1, static_cast<char>(key.code));
    // A key without a character: code 0, then its scan code.
    std::string extended(2, '\0');
    extended[1] = static_cast<char>(key.scan);
    return extended;
}

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& byte : upper) {
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<char>(byte - ('a' - 'A'));
    }
    return upper;
}

}  // namespace intro
