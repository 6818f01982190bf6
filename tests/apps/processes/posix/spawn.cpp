// SPDX-License-Identifier: MIT
// The children of the process tests on POSIX: posix_spawn and fork with the standard
// descriptors, the environment, a file size limit, a pseudo-terminal and signals.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/apps/processes/capture_process.h"
#include "tests/apps/processes/run_process.h"

// Each run follows the same course: build the argument and environment arrays, start the child
// with its standard descriptors redirected, wait for it to end, then load what it wrote into a
// ProcessResult and delete the files. The general runner goes through posix_spawn, whose file
// actions are enough for redirection. The capture runner forks by hand, because its child also has
// to set a resource limit and a signal disposition between fork and exec. The output files have
// fixed names within one test process, so runs in the same process must follow one another.
extern char** environ;

namespace intro::test {

namespace {

// Collects whatever can be read from the descriptor until a read yields nothing more. A read cut
// short by a signal is tried again, so no text is lost to it.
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

// These three answers are constant per platform: true here, false in the Windows version, whose
// run_capture applies only the PATH condition.
bool can_limit_file_size() {
    return true;
}
bool can_put_stderr_on_terminal() {
    return true;
}
bool can_signal_a_child() {
    return true;
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, bool clear_env,
                          StandardOutput output) {
    const std::string out_path = temp_path("stdout");
    const std::string err_path = temp_path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added. Standard input at /dev/null makes
    // a program that reads it meet the end at once instead of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int pipe_ends[2] = {-1, -1};
    if (output == StandardOutput::captured) {
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    } else if (output == StandardOutput::closed) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else if (pipe(pipe_ends) == 0) {
        // The reader is gone before the program starts, so that its first write fails: closed
        // after the start instead, a quick program could write into the pipe before it went.
        close(pipe_ends[0]);
        pipe_ends[0] = -1;
        // The duplicate must come before the close: descriptor 1 then remains the child's only
        // write end.
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> env_strings;
    if (!clear_env) {
        for (char** e = environ; *e != nullptr; ++e)
            env_strings.emplace_back(*e);
    }
    env_strings.insert(env_strings.end(), environment.begin(), environment.end());
    // The pointers are taken only once env_strings is complete, since a later insertion could move
    // the strings and leave them dangling.
    std::vector<char*> envp;
    for (std::string& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    if (pipe_ends[1] >= 0)
        close(pipe_ends[1]);
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal is reported as a shell would: SIGPIPE, number 13, gives 141. If the
        // spawn failed, exit_code keeps its initial -1.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // With a closed or broken output this file was never created, and read_file then returns an
    // empty string.
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return result;
}

ProcessResult run_capture(const std::vector<std::string>& args,
                          const CaptureConditions& conditions) {
    const std::string program = INTRO_CAPTURE_PATH;
    const std::string out_path = temp_path("capture-stdout");
    const std::string err_path = temp_path("capture-stderr");

    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The match is at the start of the entry only, so MANPATH= is kept while the inherited
        // PATH= is dropped, leaving the replacement as the single PATH.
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
        // Copied before the fork because ptsname returns a static buffer.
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
        // Exit code 126 means a descriptor could not be opened, 127 below that exec failed. _exit
        // leaves the parent's copied stdio buffers unflushed.
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Zero is a real limit; a negative value means none. Both the limit and the ignored signal
        // survive execve.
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
        // The child has not been waited for yet, so its pid cannot have passed to another process
        // even if it has already ended.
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
        // Without this, a read could block for as long as some other process still held the
        // terminal open.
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
