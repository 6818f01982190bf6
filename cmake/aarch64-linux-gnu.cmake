# SPDX-License-Identifier: MIT
# Linux on 64-bit ARM, cross-built with Debian's g++-aarch64-linux-gnu and run under
# qemu-user (qemu-aarch64), which finds the target's C library through -L. long double is
# binary128 there, where x86-64 has the 80-bit format.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(intro_aarch64_root /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH "${intro_aarch64_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${intro_aarch64_root}")
