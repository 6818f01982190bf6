#include "hosts/os/terminal_key_wait.h"

#include <io.h>

#include <windows.h>

namespace intro {

namespace {

HANDLE console_handle(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || GetConsoleMode(handle, &mode) == 0)
        return nullptr;
    return handle;
}

}  // namespace

bool terminal_is_interactive() {
    return console_handle(0) != nullptr && console_handle(1) != nullptr;
}

void wait_for_terminal_key() {
    // The pause keeps a key that was held when the error struck from answering the prompt.
    Sleep(500);
    const HANDLE input = console_handle(0);
    if (input == nullptr)
        return;
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (ReadConsoleInputW(input, &record, 1, &read) == 0 || read == 0)
            return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

}  // namespace intro
