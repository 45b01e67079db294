// Child processes on Windows: CreateProcessW with inherited handles for the three standard
// streams, TerminateProcess at the time limit.
#include "support/child_process.h"

#include <fstream>
#include <thread>
#include <windows.h>

namespace {

std::wstring Wide(const std::string& text) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    // Otherwise the first call measures and the second converts; as the size is passed explicitly,
    // no terminating null is counted.
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

// One word as the C runtime reads it back: quoted, with the backslashes before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
    line += L'"';
    // Backslashes are held back until the next character is known, because they are special only
    // in front of a quote.
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three and then the quote; one before a letter stays
        // single.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // A word ending in a backslash gets it doubled, or it would escape the closing quote and run
    // into the next word.
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// Opens a file, or the null device for an empty path, as a handle the child can inherit. Writing
// empties an existing file; reading needs the file to exist. A failure comes back as
// INVALID_HANDLE_VALUE, which StartChild checks.
HANDLE Inheritable(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::wstring name = path.empty() ? L"NUL" : Wide(path);
    return CreateFileW(name.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Waits, within the child's time, for its first output in the pipe, then makes the command's
// call while the child runs; whether it still ran after the call.
bool CallOnFirstOutput(const ChildCommand& command, HANDLE pipe, HANDLE process, DWORD process_id) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(command.seconds) * 1000;
    DWORD waiting = 0;
    // Peeking leaves the bytes in the pipe for the drain thread. The 5 ms wait on the process
    // paces the loop and ends it early when the child exits.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0 &&
           WaitForSingleObject(process, 5) == WAIT_TIMEOUT && GetTickCount64() < end) {
    }
    if (waiting == 0 || WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return false;
    command.on_first_output(process_id);
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

// Opens the child's streams and starts it; false, with every handle closed, when either fails.
bool StartChild(const ChildCommand& command, std::wstring& line, HANDLE& pipe_read,
                PROCESS_INFORMATION& child) {
    HANDLE in = Inheritable(command.input, false);
    HANDLE err = Inheritable(command.err_path, true);
    HANDLE out = INVALID_HANDLE_VALUE;
    pipe_read = INVALID_HANDLE_VALUE;
    if (command.out_through_pipe) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        // Both ends are created inheritable, but only the write end is meant for the child, so the
        // read end is taken out of inheritance.
        if (CreatePipe(&pipe_read, &out, &inherit, 0))
            SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, 0);
    } else {
        out = Inheritable(command.out_path, true);
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    const std::wstring program = Wide(command.program);
    const std::wstring folder = Wide(command.folder);
    const bool started =
        in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &start, &child);
    // The child has its own copies by now. If this process kept the pipe's write end open, the
    // drain thread's ReadFile would never see the end of the output.
    for (HANDLE handle : {in, out, err})
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    // Resetting the handle keeps RunChild from closing it a second time after the last failed try.
    if (!started && pipe_read != INVALID_HANDLE_VALUE) {
        CloseHandle(pipe_read);
        pipe_read = INVALID_HANDLE_VALUE;
    }
    return started;
}

} // namespace

int RunChild(ChildCommand& command) {
    std::wstring line;
    for (const std::string& word : command.words) {
        if (!line.empty()) line += L' ';
        AppendQuoted(line, Wide(word));
    }
    // Runs once, before the tries, because the child receives this process's environment at the
    // moment it is created.
    if (command.before_start) command.before_start();
    // Under wine on a loaded machine a start now and then fails for a moment: a few tries.
    HANDLE pipe_read = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION child{};
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = StartChild(command, line, pipe_read, child);
    }
    // This has to come before the drain thread starts, since the callback is promised a pipe from
    // which nothing has been read.
    command.ran_through_call =
        started && command.out_through_pipe && command.on_first_output &&
        CallOnFirstOutput(command, pipe_read, child.hProcess, child.dwProcessId);
    std::thread drain;
    if (command.out_through_pipe && pipe_read != INVALID_HANDLE_VALUE) {
        // The pipe is emptied while the main thread waits below; a child blocked on a full pipe
        // would otherwise never exit and would run into the time limit.
        drain = std::thread([&] {
            std::ofstream copy(command.out_path, std::ios::binary);
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(pipe_read, buffer, sizeof buffer, &got, nullptr) && got > 0)
                copy.write(buffer, got);
        });
    }
    // Stays 127 when no try started the child.
    int status = 127;
    if (started) {
        if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(command.seconds) * 1000) ==
            WAIT_TIMEOUT) {
            // The exit code given here, 142, is what GetExitCodeProcess reads back below.
            TerminateProcess(child.hProcess, 128 + 14);
            // TerminateProcess returns before the process is gone, so its end is awaited before
            // the exit code is read.
            WaitForSingleObject(child.hProcess, INFINITE);
        }
        DWORD code = 127;
        GetExitCodeProcess(child.hProcess, &code);
        status = static_cast<int>(code);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    // The thread uses pipe_read and command by reference, so it must finish before the handle is
    // closed and the function returns.
    if (drain.joinable()) drain.join();
    if (pipe_read != INVALID_HANDLE_VALUE) CloseHandle(pipe_read);
    return status;
}
