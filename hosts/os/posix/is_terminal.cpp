// SPDX-License-Identifier: MIT
#include "hosts/os/is_terminal.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <unistd.h>
#endif

namespace intro {

#ifdef __EMSCRIPTEN__
// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

bool is_terminal(int fd) {
    // Descriptors 0..2 of the module are node's own under its raw file system; in a page
    // there is no terminal at all.
    // The block is JavaScript, which clang-format would break.
    // clang-format off
    return EM_ASM_INT({
        return typeof require === 'function' && require('tty').isatty($0) ? 1 : 0;
    }, fd) != 0;
    // clang-format on
}
#else
bool is_terminal(int fd) {
    return isatty(fd) == 1;
}
#endif

}  // namespace intro
