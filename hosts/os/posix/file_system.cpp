// SPDX-License-Identifier: MIT
#include "hosts/os/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace intro {

std::FILE* open_file(const std::string& path, const char* mode) {
    // "e": close-on-exec, so that ffmpeg and other children never hold an output open.
    return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

int create_file_exclusively(const std::string& path, bool private_file) {
    // 0666 and the umask: the file gets the permissions a plain create would give it.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, private_file ? 0600 : 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int replace_file(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

bool is_special_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

namespace {

// The directory part of `path`, to which a relative link in it is relative: "" for none.
std::string directory_of(const std::string& path) {
    return path.substr(0, file_name_start(path));
}

// Whether the link `path` is one of the system's links to a descriptor of this process
// (/proc/self/fd/N, /dev/fd/N): what it leads to is the open file, whatever name the link
// shows (a pipe, a file deleted since, a file in another mount), so it is written as it is.
bool is_descriptor_link(const std::string& path) {
#if defined(__linux__)
    constexpr long proc_super_magic = 0x9fa0;
    const std::string dir = directory_of(path);
    struct statfs info {};
    return statfs((dir + ".").c_str(), &info) == 0 &&
           static_cast<long>(info.f_type) == proc_super_magic;
#else
    return path.rfind("/dev/fd/", 0) == 0;
#endif
}

}  // namespace

int find_output_target(const std::string& path, OutputTarget& target) {
    target = OutputTarget{};
    std::string name = path;
    // As many links as the system itself follows before it gives up with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        target.path = name;
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return errno;
            target.kind = OutputTarget::Kind::absent;
            return 0;
        }
        if (S_ISLNK(info.st_mode)) {
            if (is_descriptor_link(name)) {
                target.kind = OutputTarget::Kind::special;
                return 0;
            }
            std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1,
                             '\0');
            const ssize_t length = readlink(name.c_str(), link.data(), link.size());
            if (length < 0)
                return errno;
            link.resize(static_cast<std::size_t>(length));
            name = link.front() == '/' ? link : directory_of(name) + link;
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            target.kind = OutputTarget::Kind::special;
            return 0;
        }
        target.kind = OutputTarget::Kind::regular;
        target.mode = static_cast<unsigned>(info.st_mode & 07777);
        target.owner = static_cast<long long>(info.st_uid);
        target.group = static_cast<long long>(info.st_gid);
        target.hard_linked = info.st_nlink > 1;
        // The effective user's right to write, as open() would judge it; no write bit at all
        // is a file its user made read-only, which an administrator is held to as well.
        target.read_only =
            (info.st_mode & 0222) == 0 ||
            (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
        return 0;
    }
    return ELOOP;
}

int take_on_attributes(const std::string& path, const OutputTarget& of) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno;
    // Only an administrator may give a file away, and a group only its members: where this
    // process may not, the file stays its own (as a copy would).
    if (of.owner >= 0 && (static_cast<long long>(info.st_uid) != of.owner ||
                          static_cast<long long>(info.st_gid) != of.group)) {
        if (chown(path.c_str(), static_cast<uid_t>(of.owner), static_cast<gid_t>(of.group)) != 0)
            (void)!chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(of.group));
    }
    return chmod(path.c_str(), static_cast<mode_t>(of.mode)) == 0 ? 0 : errno;
}

bool names_same_file(const std::string& a, const std::string& b) {
    struct stat info_a {};
    struct stat info_b {};
    const bool a_exists = stat(a.c_str(), &info_a) == 0;
    const bool b_exists = stat(b.c_str(), &info_b) == 0;
    if (a_exists || b_exists)
        return a_exists && b_exists && info_a.st_dev == info_b.st_dev &&
               info_a.st_ino == info_b.st_ino;
    OutputTarget target_a;
    OutputTarget target_b;
    if (find_output_target(a, target_a) != 0 || find_output_target(b, target_b) != 0)
        return a == b;
    const std::size_t name_a = file_name_start(target_a.path);
    const std::size_t name_b = file_name_start(target_b.path);
    if (target_a.path.compare(name_a, std::string::npos, target_b.path, name_b) != 0)
        return false;
    const std::string dir_a = directory_of(target_a.path);
    const std::string dir_b = directory_of(target_b.path);
    const bool dir_a_exists = stat((dir_a + ".").c_str(), &info_a) == 0;
    const bool dir_b_exists = stat((dir_b + ".").c_str(), &info_b) == 0;
    if (dir_a_exists && dir_b_exists)
        return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
    // A folder not made yet (`--png new` beside `--poster new/frame-000001.png`, the folder
    // made by the first): the same names once the part that exists has its links followed.
    std::error_code error_a;
    std::error_code error_b;
    const std::filesystem::path full_a =
        std::filesystem::weakly_canonical(std::filesystem::absolute(dir_a + ".", error_a), error_a);
    const std::filesystem::path full_b =
        std::filesystem::weakly_canonical(std::filesystem::absolute(dir_b + ".", error_b), error_b);
    return !error_a && !error_b && full_a == full_b;
}

bool names_open_file(const std::string& path, int fd) {
    struct stat named {};
    struct stat open {};
    return stat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

int directory_status(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int create_directory(const std::string& path) {
    // 0777 and the umask: the permissions `mkdir` gives.
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

std::size_t file_name_start(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

int process_id() {
    return static_cast<int>(getpid());
}

}  // namespace intro
