// SPDX-License-Identifier: MIT
// UTF-8 to and from Windows' UTF-16, and Windows' error codes as errno codes.
#pragma once

#include <windows.h>

#include <cerrno>
#include <string>

namespace intro {

// Converts text in two passes: a first call to the Windows converter with no output buffer returns
// the length needed, and a second fills a string of that length. Empty text returns early in both
// directions. The error mapping is a plain switch that shares nothing with them.
inline std::wstring wide_from_utf8(const std::string& text) {
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// A negative length means null-terminated text, measured with wcslen; otherwise the length is
// taken as given and no terminator is needed.
inline std::string utf8_from_wide(const wchar_t* text, int length = -1) {
    if (length < 0)
        length = static_cast<int>(wcslen(text));
    if (length == 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    // The length passed was explicit, so size counts no terminator: a lone U+00E9 gives 2, its two
    // UTF-8 bytes.
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// The errno code closest to a Windows error, so that messages read as on POSIX.
inline int errno_from_windows(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_BAD_EXE_FORMAT:
            return ENOEXEC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            // Codes not listed end here, even ERROR_SUCCESS, so the result is never 0.
            return EIO;
    }
}

}  // namespace intro
