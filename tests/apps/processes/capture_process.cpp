#include "tests/apps/processes/capture_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace intro::test {

namespace {

void remove_tree(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "/" + name;
            struct stat info {};
            if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                remove_tree(child);
            else
                unlink(child.c_str());
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return text;  // end, EAGAIN (nothing more waiting) or EIO (terminal closed)
    }
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
    std::string pattern = temp_path("capture-XXXXXX");
    if (mkdtemp(pattern.data()) != nullptr)
        path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    if (!path.empty())
        remove_tree(path);
}

std::vector<std::string> directory_names(const std::string& path) {
    std::vector<std::string> out;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                out.push_back(name);
        }
        closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string program_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string candidate = dirs.substr(begin, end - begin) + "/" + name;
        if (end > begin && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return {};
}

ProcessResult run_capture(const std::vector<std::string>& args,
                          const CaptureConditions& conditions) {
    const std::string program = INTRO_CAPTURE_PATH;
    const std::string out_path = temp_path("capture-stdout");
    const std::string err_path = temp_path("capture-stderr");

    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (conditions.path_env.empty() || entry.rfind("PATH=", 0) != 0)
            env_strings.push_back(entry);
    }
    if (!conditions.path_env.empty())
        env_strings.push_back("PATH=" + conditions.path_env);
    std::vector<char*> envp;
    for (std::string& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int terminal = -1;
    std::string terminal_name;
    if (conditions.stderr_on_terminal) {
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
            return {};
        terminal_name = ptsname(terminal);
    }

    ProcessResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child: only async-signal-safe calls until exec.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = terminal >= 0 ? open(terminal_name.c_str(), O_WRONLY | O_NOCTTY)
                                      : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (conditions.file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(conditions.file_size_limit),
                               static_cast<rlim_t>(conditions.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            // A write past the limit then fails with EFBIG, as on a full disk.
            signal(SIGXFSZ, SIG_IGN);
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pid > 0 && !conditions.signal_when_exists.empty()) {
        // Up to 60 s for the file, then the signal whatever came of it.
        for (int i = 0; i < 6000 && access(conditions.signal_when_exists.c_str(), F_OK) != 0; ++i)
            usleep(10000);
        kill(pid, conditions.signal);
    }
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    result.out = read_file(out_path);
    if (terminal >= 0) {
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        result.err = drain(terminal);
        close(terminal);
    } else {
        result.err = read_file(err_path);
    }
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return result;
}

}  // namespace intro::test
