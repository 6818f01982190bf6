// SPDX-License-Identifier: MIT
#include "hosts/os/is_terminal.h"

#include <io.h>

#include <windows.h>

namespace intro {

// A console, told by its console mode: the C library's isatty is also true for NUL.
bool is_terminal(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
           GetConsoleMode(handle, &mode) != 0;
}

}  // namespace intro
