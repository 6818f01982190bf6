// SPDX-License-Identifier: MIT
// CPU time of the whole process, user and system, for the measuring tools.
#pragma once

#include <sys/resource.h>

namespace intro {

inline double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace intro
