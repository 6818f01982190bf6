// SPDX-License-Identifier: MIT
#include "hosts/os/file_update_lock.h"

#include <cwctype>

#include "hosts/os/windows/wide_text.h"

namespace intro {

namespace {

// The mutex's name: the directory's path, its case folded (Windows' names are not case
// sensitive), hashed (FNV-1a) into a name that holds no backslash.
std::wstring mutex_name(const std::string& directory) {
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : wide_from_utf8(directory)) {
        hash ^= static_cast<std::uint64_t>(std::towlower(c == L'/' ? L'\\' : c));
        hash *= 1099511628211ull;
    }
    wchar_t digits[17] = {};
    for (int i = 15; i >= 0; --i, hash >>= 4)
        digits[i] = L"0123456789abcdef"[hash & 15];
    return std::wstring(L"Local\\grumflax-file-update-") + digits;
}

}  // namespace

FileUpdateLock::FileUpdateLock(const std::string& directory) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name(directory).c_str());
    if (mutex == nullptr)
        return;
    // An abandoned mutex (its holder ended without letting it go) is held all the same.
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    held_ = true;
}

FileUpdateLock::~FileUpdateLock() {
    if (held_) {
        const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

}  // namespace intro
