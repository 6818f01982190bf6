// SPDX-License-Identifier: MIT
#include "hosts/os/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include "hosts/os/windows/wide_text.h"

namespace intro {

std::FILE* open_file(const std::string& path, const char* mode) {
    // "N": not inherited, so that ffmpeg and other children never hold an output open.
    return _wfopen(wide_from_utf8(path).c_str(), wide_from_utf8(std::string(mode) + "N").c_str());
}

int create_file_exclusively(const std::string& path) {
    const HANDLE file = CreateFileW(wide_from_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return errno_from_windows(GetLastError());
    CloseHandle(file);
    return 0;
}

int replace_file(const std::string& from, const std::string& to) {
    // rename() on Windows fails when `to` exists; this replaces it in one step.
    if (MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return errno_from_windows(GetLastError());
    }
    return 0;
}

int remove_file(const std::string& path) {
    return DeleteFileW(wide_from_utf8(path).c_str()) != 0 ? 0 : errno_from_windows(GetLastError());
}

bool is_special_file(const std::string& path) {
    // NUL, CON and the other device names exist in every directory without being files:
    // opened, they are no disk file. A directory is opened with backup semantics.
    const HANDLE handle = CreateFileW(wide_from_utf8(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool special = GetFileType(handle) != FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!special && GetFileInformationByHandle(handle, &info) != 0)
        special = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(handle);
    return special;
}

int directory_status(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide_from_utf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return errno_from_windows(GetLastError());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
}

int create_directory(const std::string& path) {
    return CreateDirectoryW(wide_from_utf8(path).c_str(), nullptr) != 0
               ? 0
               : errno_from_windows(GetLastError());
}

std::size_t file_name_start(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? 0 : separator + 1;
}

int process_id() {
    return static_cast<int>(GetCurrentProcessId());
}

}  // namespace intro
