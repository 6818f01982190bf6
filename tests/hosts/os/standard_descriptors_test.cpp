// SPDX-License-Identifier: MIT
// A program started with its standard output (or input, or error) closed gets /dev/null in
// its place, so the files it opens later never take the standard numbers.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>

#include "hosts/os/standard_descriptors.h"

namespace intro {
namespace {

// In a child process: closes the descriptors in `closed`, keeps them open, then checks that
// they are /dev/null and that a newly opened file takes a number above 2.
int child_exit_code(std::initializer_list<int> closed) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (int fd : closed)
            close(fd);
        keep_standard_descriptors_open();
        struct stat null_device {};
        stat("/dev/null", &null_device);
        for (int fd = 0; fd <= 2; ++fd) {
            struct stat s {};
            if (fstat(fd, &s) != 0)
                _exit(10 + fd);
            const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
            if (was_closed && s.st_rdev != null_device.st_rdev)
                _exit(20 + fd);
        }
        const int file = open("/dev/null", O_RDONLY);
        _exit(file > 2 ? 0 : 30);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptors, ClosedOnesAreReopenedOnTheNullDevice) {
    EXPECT_EQ(child_exit_code({1}), 0);
    EXPECT_EQ(child_exit_code({0, 1, 2}), 0);
    EXPECT_EQ(child_exit_code({2}), 0);
    EXPECT_EQ(child_exit_code({}), 0);
}

}  // namespace
}  // namespace intro

#else

TEST(StandardDescriptors, NotOnWindows) {
    GTEST_SKIP() << "these tests fork a child with descriptors closed; Windows has no fork, and "
                    "its closed handles are checked through intro-capture.exe";
}

#endif
