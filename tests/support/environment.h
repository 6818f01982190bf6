// SPDX-License-Identifier: MIT
// Setting and clearing environment variables in tests, on POSIX and Windows alike (Windows
// has no setenv; _putenv_s changes both the C library's copy and the process's).
#pragma once

#include <cstdlib>

namespace intro::test {

inline void set_environment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void clear_environment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

}  // namespace intro::test
