// SPDX-License-Identifier: MIT
#include "hosts/os/file_update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace intro {

// Holds an exclusive flock on the directory itself, waiting for any other holder; if opening or
// locking fails, held_ is not set here.
FileUpdateLock::FileUpdateLock(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    int result = 0;
    // A handled signal can end the wait with EINTR, so it starts again.
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return;
    }
    handle_ = fd;
    held_ = true;
}

FileUpdateLock::~FileUpdateLock() {
    // Closing the descriptor lets the lock go.
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

}  // namespace intro
