// The two programs with a standard output that cannot be written: closed (`>&-`) or a pipe
// whose reader has gone (`| head -c 0`). The closing screen's write fails quietly and the
// program still ends with exit code 0, and nothing it writes elsewhere is touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/apps/run_process.h"

extern char** environ;

namespace intro::test {
namespace {

enum class Output { closed, broken_pipe };

struct Ended {
    int exit_code = -1;  // 128 + signal number when a signal ended it
    std::string err;
};

Ended run_with_output(Output output, const std::string& program,
                      const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
    const std::string err_path = temp_path("fault-stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    int pipe_ends[2] = {-1, -1};
    if (output == Output::closed) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        EXPECT_EQ(pipe(pipe_ends), 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    }

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env_strings(environment);
    std::vector<char*> envp;
    for (std::string& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Ended ended;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The reader is gone before the program writes a byte.
    if (pipe_ends[0] >= 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
    }
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        ended.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ended.err = read_file(err_path);
    unlink(err_path.c_str());
    return ended;
}

// No display for intro: only the closing screen, written to the broken output.
const std::vector<std::string> no_display = {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=/nonexistent"};

TEST(StandardOutputFaults, AnUnwritableOutputIsQuietAndTheExitCodeStaysZero) {
    const struct {
        const char* what;
        std::string program;
        std::vector<std::string> args;
    } programs[] = {
        {"intro-capture", INTRO_CAPTURE_PATH, {"--frames", "10"}},
        {"intro", INTRO_PATH, {}},
    };
    for (const auto& p : programs) {
        for (const Output output : {Output::closed, Output::broken_pipe}) {
            SCOPED_TRACE(std::string(p.what) +
                         (output == Output::closed ? ", closed" : ", broken pipe"));
            const Ended ended = run_with_output(output, p.program, p.args, no_display);
            EXPECT_EQ(ended.exit_code, 0) << ended.err;
            EXPECT_EQ(ended.err.find("Broken pipe"), std::string::npos) << ended.err;
            EXPECT_EQ(ended.err.find("Bad file descriptor"), std::string::npos) << ended.err;
        }
    }
}

// With standard output closed, the first file the program opens would take its number and
// receive the closing screen, unless the program keeps the standard descriptors open
// (keep_standard_descriptors_open) before it opens anything.
TEST(StandardOutputFaults, AClosedOutputLeavesTheCaptureFilesAlone) {
    const std::string notes = temp_path("fault-notes.txt");
    const Ended ended = run_with_output(Output::closed, INTRO_CAPTURE_PATH,
                                        {"--frames", "10", "--dump-notes", notes}, no_display);
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    const std::string log = read_file(notes);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find("GRUMFLAX"), std::string::npos) << "the closing screen is in the file";
    EXPECT_EQ(log.find_first_not_of("0123456789 \n"), std::string::npos) << log.substr(0, 200);
    unlink(notes.c_str());
}

}  // namespace
}  // namespace intro::test
