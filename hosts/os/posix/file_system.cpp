// SPDX-License-Identifier: MIT
#include "hosts/os/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace intro {

std::FILE* open_file(const std::string& path, const char* mode) {
    // "e": close-on-exec, so that ffmpeg and other children never hold an output open.
    return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

int create_file_exclusively(const std::string& path) {
    // 0666 and the umask: the file gets the permissions a plain create would give it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
