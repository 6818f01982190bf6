// SPDX-License-Identifier: MIT
#include "hosts/os/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include "hosts/os/windows/wide_text.h"

namespace intro {

// Wraps the Windows file calls for UTF-8 paths: each path is widened just before the call, and the
// functions that return an int status give 0 or an errno value. Questions about what a path names
// go through a handle opened without read or write access, which follows links, so the answers
// concern the final file. Two names are compared by the identity of the files behind them, and by
// their spelling only when neither can be opened.
std::FILE* open_file(const std::string& path, const char* mode) {
    // "N": not inherited, so that ffmpeg and other children never hold an output open.
    return _wfopen(wide_from_utf8(path).c_str(), wide_from_utf8(std::string(mode) + "N").c_str());
}

// CREATE_NEW makes the check and the creation one step: if the file exists the call fails, so of
// two callers only one succeeds. The new file is left empty and closed.
int create_file_exclusively(const std::string& path, bool /*private_file*/) {
    const HANDLE file = CreateFileW(wide_from_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return errno_from_windows(GetLastError());
    CloseHandle(file);
    return 0;
}

// Without MOVEFILE_COPY_ALLOWED a move to another volume fails, so both paths must be on the same
// one. MOVEFILE_WRITE_THROUGH holds the return until the move is on the disk.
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
    // A path that cannot be opened, an absent one included, counts as not special.
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool special = GetFileType(handle) != FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!special && GetFileInformationByHandle(handle, &info) != 0)
        special = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(handle);
    return special;
}

namespace {

// A handle on what `path` finally names (links followed), for asking what it is.
HANDLE open_for_questions(const std::string& path) {
    // Access 0 is enough to ask for attributes, and sharing everything lets files that others have
    // open be asked about too. Without backup semantics a directory could not be opened.
    return CreateFileW(wide_from_utf8(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path of an open file, links resolved, as a drive path ("C:\dir\name") where it has one.
std::string final_path_of(HANDLE handle, const std::string& fallback) {
    wchar_t buffer[4096];
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 4096, FILE_NAME_NORMALIZED);
    // When the buffer is too small the call returns the size it needs, so a length of 4096 or more
    // means that nothing usable was written.
    if (length == 0 || length >= 4096)
        return fallback;
    std::wstring wide(buffer, length);
    // \\?\C:\dir has its colon at index 5 and becomes C:\dir. A network path, \\?\UNC\server, has
    // an N there and keeps its prefix.
    if (wide.rfind(L"\\\\?\\", 0) == 0 && wide.size() > 6 && wide[5] == L':')
        wide = wide.substr(4);
    return utf8_from_wide(wide.c_str(), static_cast<int>(wide.size()));
}

}  // namespace

// An absent file is a success, with target.kind left at its default; a missing folder on the way
// is another error code and is returned as a failure.
int find_output_target(const std::string& path, OutputTarget& target) {
    target = OutputTarget{};
    target.path = path;
    const HANDLE handle = open_for_questions(path);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return 0;  // absent
        return errno_from_windows(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A disk file whose information cannot be read is treated as special too.
    if (GetFileType(handle) != FILE_TYPE_DISK || GetFileInformationByHandle(handle, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        target.kind = OutputTarget::Kind::special;
        CloseHandle(handle);
        return 0;
    }
    target.kind = OutputTarget::Kind::regular;
    target.read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    target.hard_linked = info.nNumberOfLinks > 1;
    // These are the attributes of the name itself, whereas the handle is already on the link's
    // target. Only a reparse point has its path replaced, so an ordinary name keeps the spelling
    // it came with.
    const DWORD own_attributes = GetFileAttributesW(wide_from_utf8(path).c_str());
    if (own_attributes != INVALID_FILE_ATTRIBUTES &&
        (own_attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        target.path = final_path_of(handle, path);
    CloseHandle(handle);
    return 0;
}

// Nothing is carried over on Windows; the call just reports success.
int take_on_attributes(const std::string&, const OutputTarget&) {
    return 0;
}

namespace {

bool file_identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle = open_for_questions(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
}

// The file index is unique only within a volume, so the serial number is compared as well. Two
// hard links to one file come out equal.
bool same_identity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

std::wstring full_path(const std::string& path) {
    wchar_t buffer[4096];
    const DWORD length = GetFullPathNameW(wide_from_utf8(path).c_str(), 4096, buffer, nullptr);
    return length == 0 || length >= 4096 ? wide_from_utf8(path) : std::wstring(buffer, length);
}

}  // namespace

bool names_same_file(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION info_a{};
    BY_HANDLE_FILE_INFORMATION info_b{};
    const bool a_exists = file_identity(a, info_a);
    const bool b_exists = file_identity(b, info_b);
    // If just one of the two can be opened they are taken as different; the comparison of
    // spellings below is for two files yet to be created.
    if (a_exists || b_exists)
        return a_exists && b_exists && same_identity(info_a, info_b);
    // Names on Windows are told apart without regard to case.
    const std::wstring full_a = full_path(a);
    const std::wstring full_b = full_path(b);
    return CompareStringOrdinal(full_a.c_str(), static_cast<int>(full_a.size()), full_b.c_str(),
                                static_cast<int>(full_b.size()), TRUE) == CSTR_EQUAL;
}

// A descriptor on a pipe, a console or NUL gives false, as there is no disk file that a path could
// name.
bool names_open_file(const std::string& path, int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION open{};
    BY_HANDLE_FILE_INFORMATION named{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        GetFileInformationByHandle(handle, &open) == 0)
        return false;
    return file_identity(path, named) && same_identity(open, named);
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

// C:\a\b.txt gives 5 and C:b.txt gives 2. A path that ends in a separator gives its own length, an
// empty name.
std::size_t file_name_start(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? 0 : separator + 1;
}

int process_id() {
    return static_cast<int>(GetCurrentProcessId());
}

}  // namespace intro
