// SPDX-License-Identifier: MIT
#include "hosts/os/standard_descriptors.h"

#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace intro {

ClosedDescriptors keep_standard_descriptors_open() {
    ClosedDescriptors closed;
    for (int fd = 0; fd <= 2; ++fd) {
        // A closed standard handle (none given, or the console left) has no handle behind it.
        const intptr_t handle = _get_osfhandle(fd);
        if (handle == -1 || handle == -2) {
            (fd == 0 ? closed.input : fd == 1 ? closed.output : closed.error) = true;
            const int opened = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
            if (opened >= 0 && opened != fd) {
                _dup2(opened, fd);
                _close(opened);
            }
        }
        // Text mode would turn each '\n' written into "\r\n" and end input at a ^Z.
        _setmode(fd, _O_BINARY);
    }
    return closed;
}

void report_broken_pipes_as_errors() {}

void leave_a_console_of_its_own() {
    DWORD processes[2];
    // Only this process on its console: Explorer (or another window program) made it for it.
    if (GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
}

}  // namespace intro
