// SPDX-License-Identifier: MIT
#include "hosts/os/system_info.h"

#include <sched.h>

#include <cstdlib>
#include <thread>

namespace intro {

// Answers questions about the process and its surroundings: its arguments without the program
// name, its environment, usable CPUs and local time.
std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

int usable_cpu_count() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The affinity mask may allow fewer CPUs than the machine has; the hardware count serves only
    // when this call fails.
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        return CPU_COUNT(&cpus) > 0 ? CPU_COUNT(&cpus) : 1;
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? static_cast<int>(all) : 1;
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

}  // namespace intro
