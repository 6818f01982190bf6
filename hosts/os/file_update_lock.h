// SPDX-License-Identifier: MIT
// A lock the programs updating the files of one directory take while they read a file again
// and replace it, so that neither loses what the other wrote in between. On POSIX it is a
// flock on the directory itself, which leaves nothing behind in it; on Windows a mutex of
// the session named after the directory.
#pragma once

#include <cstdint>
#include <string>

namespace intro {

class FileUpdateLock {
  public:
    // Waits until the lock of `directory` (a UTF-8 path) is held. held() is false when the
    // lock cannot be had (the directory cannot be opened): the caller goes on without it.
    explicit FileUpdateLock(const std::string& directory);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool held() const { return held_; }

  private:
    bool held_ = false;
    std::intptr_t handle_ = -1;  // the directory's descriptor, or the mutex's handle
};

}  // namespace intro
