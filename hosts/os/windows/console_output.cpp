// SPDX-License-Identifier: MIT
#include "hosts/os/console_output.h"

#include <io.h>

#include <cerrno>

#include "hosts/os/terminal_console.h"
#include "hosts/os/windows/wide_text.h"

namespace intro {

// Writes bytes to a descriptor without reporting failures, and finds out whether standard output
// is a console that takes escape sequences. standard_output_kind may switch that mode on, and
// restore_terminal_attributes writes its reset only where the mode is on.
void write_all_quietly(int fd, std::string_view data) {
    // A closed pipe is an error return here (EPIPE or EINVAL), never a signal.
    while (!data.empty()) {
        // _write returns an int, so a chunk stays at 1 GiB or less; the loop sends the rest.
        const unsigned chunk =
            data.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(data.size());
        const int written = _write(fd, data.data(), chunk);
        if (written <= 0)
            break;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

namespace {

bool is_console(int fd, DWORD& mode) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
           GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

StandardOutputKind standard_output_kind() {
    DWORD mode = 0;
    if (!is_console(1, mode))
        return {};
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0)
        return StandardOutputKind{true, true};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(1));
    // A console that refuses the mode is still reported as a terminal, but as one without escapes.
    const bool takes_escapes = SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT |
                                                          ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    return StandardOutputKind{true, takes_escapes};
}

void restore_terminal_attributes(int fd) {
    // The code that a signal path interrupts may still need its errno.
    const int saved_errno = errno;
    DWORD mode = 0;
    if (is_console(fd, mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0)
        write_all_quietly(fd, reset_attributes);
    errno = saved_errno;
}

}  // namespace intro
