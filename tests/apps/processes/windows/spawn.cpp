// SPDX-License-Identifier: MIT
// The children of the process tests on Windows: CreateProcessW with the standard handles a
// file, none (closed), or a pipe whose reader has gone, and the environment changed.
#include <windows.h>

#include <cwchar>
#include <map>

#include "hosts/os/windows/command_line.h"
#include "hosts/os/windows/wide_text.h"
#include "tests/apps/processes/capture_process.h"
#include "tests/apps/processes/run_process.h"

namespace intro::test {

namespace {

// This process's environment with `changes` ("NAME=value") put in, as a Windows
// environment block. Names compare without case, as Windows does.
std::wstring environment_block(const std::vector<std::string>& changes) {
    std::map<std::wstring, std::wstring, bool (*)(const std::wstring&, const std::wstring&)>
        entries([](const std::wstring& a, const std::wstring& b) {
            return _wcsicmp(a.c_str(), b.c_str()) < 0;
        });
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        const std::size_t equals = text.find(L'=', 1);  // "=C:=C:\dir" entries start with '='
        if (equals != std::wstring::npos)
            entries[text.substr(0, equals)] = text.substr(equals + 1);
    }
    FreeEnvironmentStringsW(block);
    for (const std::string& change : changes) {
        const std::wstring text = wide_from_utf8(change);
        const std::size_t equals = text.find(L'=');
        if (equals != std::wstring::npos)
            entries[text.substr(0, equals)] = text.substr(equals + 1);
    }
    std::wstring out;
    for (const auto& [name, value] : entries) {
        out += name + L'=' + value;
        out += L'\0';
    }
    out += L'\0';
    return out;
}

HANDLE open_for_child(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(wide_from_utf8(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int run_child(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& environment, StandardOutput output,
              const std::string& out_path, const std::string& err_path) {
    std::wstring line;
    const std::wstring wide_program = wide_from_utf8(program);
    append_command_line_argument(line, wide_program);
    for (const std::string& a : args) {
        line += L' ';
        append_command_line_argument(line, wide_from_utf8(a));
    }
    std::wstring env = environment_block(environment);

    const HANDLE in = open_for_child("NUL", false);
    const HANDLE err = open_for_child(err_path, true);
    HANDLE out = nullptr;  // none: as a program started with its output closed
    if (output == StandardOutput::captured) {
        out = open_for_child(out_path, true);
    } else if (output == StandardOutput::broken_pipe) {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE reader = nullptr;
        if (CreatePipe(&reader, &out, &inherited, 0) != 0)
            CloseHandle(reader);  // the reader is gone before the program writes a byte
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL created =
        CreateProcessW(wide_program.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, env.data(), nullptr, &startup, &process);
    for (HANDLE h : {in, out, err}) {
        if (h != nullptr && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    if (created == 0)
        return -1;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

ProcessResult run_and_collect(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment, StandardOutput output) {
    const std::string out_path = temp_path("stdout");
    const std::string err_path = temp_path("stderr");
    ProcessResult result;
    result.exit_code = run_child(program, args, environment, output, out_path, err_path);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    DeleteFileW(wide_from_utf8(out_path).c_str());
    DeleteFileW(wide_from_utf8(err_path).c_str());
    return result;
}

}  // namespace

bool can_limit_file_size() {
    return false;
}
bool can_put_stderr_on_terminal() {
    return false;
}
bool can_signal_a_child() {
    return false;
}

// The environment is never emptied here: a Windows program (and wine) needs SystemRoot and
// the rest of it to start at all. The entries given replace or add to it.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, bool,
                          StandardOutput output) {
    return run_and_collect(program, args, environment, output);
}

ProcessResult run_capture(const std::vector<std::string>& args,
                          const CaptureConditions& conditions) {
    std::vector<std::string> environment;
    if (!conditions.path_env.empty())
        environment.push_back("PATH=" + conditions.path_env);
    return run_and_collect(INTRO_CAPTURE_PATH, args, environment, StandardOutput::captured);
}

}  // namespace intro::test
