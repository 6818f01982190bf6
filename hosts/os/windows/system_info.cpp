// SPDX-License-Identifier: MIT
#include "hosts/os/system_info.h"

#include "hosts/os/windows/wide_text.h"

#include <shellapi.h>

namespace intro {

// Reads the arguments, environment, CPU count and local time from Windows, turning wide text into
// UTF-8. The arguments come from the process's own command line; argv serves only when that cannot
// be split.
std::vector<std::string> program_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return args;
}

std::optional<std::string> environment_variable(const char* name) {
    const std::wstring wide_name = wide_from_utf8(name);
    // This size counts the terminating null, the length from the second call does not: a value of
    // abc gives 4, then 3.
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::string>("");
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
    return utf8_from_wide(value.c_str(), static_cast<int>(length));
}

int usable_cpu_count() {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0 &&
        process_mask != 0) {
        int count = 0;
        // Each step clears the lowest set bit, so the count is the number of CPUs in the mask:
        // 1011, 1010, 1000, 0 makes 3.
        for (; process_mask != 0; process_mask &= process_mask - 1)
            ++count;
        return count;
    }
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    // Microsoft's localtime_s takes the result first, the reverse of the C standard's order.
    localtime_s(&local, &when);
    return local;
}

}  // namespace intro
