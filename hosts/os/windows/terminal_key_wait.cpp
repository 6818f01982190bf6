// SPDX-License-Identifier: MIT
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
        // A key that types something, as on a terminal: Shift, Ctrl, Alt or Caps Lock alone
        // send nothing there.
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (record.EventType != KEY_EVENT || !key.bKeyDown)
            continue;
        switch (key.wVirtualKeyCode) {
            case VK_SHIFT:
            case VK_CONTROL:
            case VK_MENU:
            case VK_CAPITAL:
            case VK_LWIN:
            case VK_RWIN:
                continue;
            default:
                return;
        }
    }
}

}  // namespace intro
