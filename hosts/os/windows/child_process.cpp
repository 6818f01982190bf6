// SPDX-License-Identifier: MIT
#include "hosts/os/child_process.h"

#include <io.h>

#include <cstdint>

#include "hosts/os/windows/command_line.h"
#include "hosts/os/windows/wide_text.h"

namespace intro {

// Starts a child program with a pipe to its standard input, feeds it and collects its exit code.
// start quotes the program and its arguments into one command line and keeps the process handle
// and the pipe's write end, which write then fills. wait closes that end first, so that a child
// reading to the end of its input can finish, and then blocks until it exits. kill and the
// destructor go through wait as well, so the handles are closed in one place.
void append_command_line_argument(std::wstring& line, const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        // Backslashes are only counted here, since how many go out depends on what follows: n
        // before an ordinary character, 2n + 1 before a quote. One backslash and a quote become
        // three backslashes and the quote.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

namespace {

HANDLE inheritable_copy(HANDLE handle) {
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS) == 0) {
        return nullptr;
    }
    return copy;
}

}  // namespace

ChildProcess::~ChildProcess() {
    kill();
}

int ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                        std::FILE* error_log) {
    const std::wstring wide_program = wide_from_utf8(program);
    std::wstring line;
    append_command_line_argument(line, wide_program);
    for (const std::string& argument : arguments) {
        line += L' ';
        append_command_line_argument(line, wide_from_utf8(argument));
    }

    // The read end is the child's; the write end stays here only, or the child would hold
    // its own input open and never see its end.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (CreatePipe(&read_end, &write_end, &inherited, 1 << 16) == 0)
        return errno_from_windows(GetLastError());
    SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
    const HANDLE null_output =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                    OPEN_EXISTING, 0, nullptr);
    // A copy in both cases, so that the closing below leaves the log's own handle alone and closes
    // null_output and error_output separately.
    const HANDLE error_output =
        error_log != nullptr
            ? inheritable_copy(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(error_log))))
            : inheritable_copy(null_output);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read_end;
    startup.hStdOutput = null_output;
    startup.hStdError = error_output;
    PROCESS_INFORMATION process{};
    const BOOL created =
        CreateProcessW(wide_program.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &process);
    // Read before the CloseHandle calls, which may overwrite the last error.
    const DWORD error = GetLastError();
    // With the parent's read end closed, a write fails once the child has gone, instead of filling
    // a pipe that nobody reads.
    CloseHandle(read_end);
    if (null_output != INVALID_HANDLE_VALUE)
        CloseHandle(null_output);
    if (error_output != nullptr)
        CloseHandle(error_output);
    if (created == 0) {
        CloseHandle(write_end);
        return errno_from_windows(error);
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    input_handle_ = write_end;
    running_ = true;
    return 0;
}

// Returns 0 once all bytes are in the pipe, otherwise an errno value; it blocks while the pipe is
// full. EPIPE also stands for an input that wait has already closed.
int ChildProcess::write(const void* data, std::size_t bytes) {
    const auto* next = static_cast<const std::uint8_t*>(data);
    while (bytes > 0) {
        if (input_handle_ == nullptr)
            return EPIPE;
        const DWORD chunk = bytes > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes);
        DWORD written = 0;
        if (WriteFile(input_handle_, next, chunk, &written, nullptr) == 0)
            return errno_from_windows(GetLastError());
        next += written;
        bytes -= written;
    }
    return 0;
}

ChildExit ChildProcess::wait() {
    if (input_handle_ != nullptr) {
        CloseHandle(input_handle_);
        input_handle_ = nullptr;
    }
    // A second wait, or one without a started child, returns the default ChildExit.
    if (!running_)
        return {};
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    running_ = false;
    return ChildExit{true, static_cast<int>(code)};
}

// TerminateProcess only begins the ending; wait sees it through. It is called without a running
// child too, where it has at most the pipe to close.
void ChildProcess::kill() {
    if (running_)
        TerminateProcess(process_, 1);
    wait();
}

std::FILE* open_temporary_log() {
    wchar_t dir[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, dir);
    // GetTempFileNameW, given 0, picks an unused name and creates the file, hence the DeleteFileW
    // when opening it fails.
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(dir, L"itr", 0, name) == 0) {
        errno = errno_from_windows(GetLastError());
        return nullptr;
    }
    // "D": removed when closed; "N": not inherited (the child gets a copy made for it).
    std::FILE* log = _wfopen(name, L"w+bDN");
    if (log == nullptr)
        DeleteFileW(name);
    return log;
}

}  // namespace intro
