// The renderer started on Windows: CreateProcessW of the full path with a quoted command line
// (no shell), standard input from NUL, standard output and error into temporary files of its
// own that are deleted on close, only those handles inherited, and TerminateProcess when the
// time is up.
#include "lumidex/sheet/renderer.h"

#include <cstring>

#include "windows/wide_path.h"

namespace {

// One argument quoted as the C runtime splits a command line: backslashes doubled before a
// quote, quotes escaped.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) line += L' ';
    // An empty argument takes the quoted path too, since without its quotes it would vanish from
    // the line and shift those after it.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t slashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++slashes;
        }
        if (i == arg.size()) {
            line.append(slashes * 2, L'\\');
            break;
        }
        // Doubled backslashes plus one more for the quote itself: one backslash before a quote
        // becomes three. Before any other character they are literal and stay as they are.
        if (arg[i] == L'"') {
            line.append(slashes * 2 + 1, L'\\');
        } else {
            line.append(slashes, L'\\');
        }
        line += arg[i];
    }
    line += L'"';
}

// GetTempFileNameW, given 0, picks a unique name and creates the file, so CREATE_ALWAYS then opens
// an existing one. From there closing the last handle deletes it; if the open fails, it is deleted
// by name.
HANDLE TemporaryFile() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"pst", 0, name) == 0)
        return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE file = CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) DeleteFileW(name);
    return file;
}

// The child writes through an inherited copy of this handle, which shares its file position, so
// that stands after the output until it is moved back to the start. Reading stops once 64 MiB are
// held.
std::string ReadBack(HANDLE file) {
    std::string bytes;
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return bytes;
    char block[65536];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0 &&
           bytes.size() < (64u << 20))
        bytes.append(block, got);
    return bytes;
}

std::string Reason() {
    return std::strerror(wide_path::LastErrno());
}

} // namespace

const char* RendererName() {
    return "gswin64c";
}

std::string FindRenderer() {
    // The first call returns the size with the terminating NUL, the second the length without it,
    // so the resize drops the NUL.
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    for (std::wstring_view rest = path; !rest.empty();) {
        const std::size_t semicolon = rest.find(L';');
        std::wstring folder(rest.substr(0, semicolon));
        rest =
            semicolon == std::wstring_view::npos ? std::wstring_view() : rest.substr(semicolon + 1);
        // An entry of PATH may be wrapped in quotes, which are no part of the folder's name.
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        // An empty entry would otherwise reach back(), which needs at least one character.
        if (folder.empty()) continue;
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        const std::wstring candidate = folder + L"gswin64c.exe";
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return wide_path::Narrow(candidate);
    }
    return {};
}

RendererRun RunRenderer(const std::string& program, const std::vector<std::string>& args,
                        int seconds) {
    RendererRun run;
    std::wstring line;
    for (const std::string& arg : args)
        AppendQuoted(line, wide_path::Widen(arg));
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
    HANDLE output = TemporaryFile();
    HANDLE messages = TemporaryFile();
    // The order does not matter to the child, which gets its three streams by name in startup; the
    // array serves closeAll and the list of inheritable handles.
    HANDLE handles[3] = {input, output, messages};
    auto closeAll = [&] {
        for (HANDLE handle : handles)
            if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    };
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
        messages == INVALID_HANDLE_VALUE) {
        run.failure = Reason();
        closeAll();
        return run;
    }
    // Only these three handles pass to the child, whatever other threads are starting.
    SIZE_T size = 0;
    // This call is expected to fail: it only reports in size how many bytes the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    // storage holds the list itself, and the list keeps a pointer to handles, so both must live
    // unchanged until DeleteProcThreadAttributeList.
    std::string storage(size, '\0');
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
        !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   sizeof handles, nullptr, nullptr)) {
        run.failure = Reason();
        closeAll();
        return run;
    }
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = messages;
    startup.lpAttributeList = attributes;
    PROCESS_INFORMATION process = {};
    const std::wstring application = wide_path::Widen(program);
    // CreateProcessW may write into the command line, hence the mutable line.data(). Inheritance
    // must be TRUE for the handle list to work, and the EXTENDED flag makes the call read
    // lpAttributeList.
    const BOOL created = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup.StartupInfo, &process);
    DeleteProcThreadAttributeList(attributes);
    if (!created) {
        // The reason is taken before closeAll, whose calls could replace the last error.
        run.failure = Reason();
        closeAll();
        return run;
    }
    run.started = true;
    CloseHandle(process.hThread);
    // The output goes to files, so the child cannot stall on a full pipe and nothing needs
    // draining while it runs: waiting for the process is enough. A limit of 30 seconds waits 30000
    // ms.
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds) * 1000) !=
        WAIT_OBJECT_0) {
        run.timedOut = true;
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only starts the end, so this waits until the process is gone before its
        // files are read. status stays -1 for a run that timed out.
        WaitForSingleObject(process.hProcess, INFINITE);
    } else if (DWORD code = 0; GetExitCodeProcess(process.hProcess, &code)) {
        run.status = static_cast<int>(code);
    }
    CloseHandle(process.hProcess);
    // Both files are read before closeAll, because closing them deletes them.
    run.output = ReadBack(output);
    run.messages = ReadBack(messages);
    closeAll();
    return run;
}
