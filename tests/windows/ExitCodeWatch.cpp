// Prints the exit code Windows gives a program, for the end-to-end tests under Wine, where the
// wait status of the program's Unix process is not it: Wine's server kills a process that is
// slow to leave once it has ended (under load now and then), and the wait then sees SIGKILL.
//   exit_code_watch NAME   waits up to a minute for a process of the image NAME, then for its
//                          end, and prints its exit code
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HANDLE findProcess(const std::wstring& name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return nullptr;
    HANDLE found = nullptr;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == nullptr;
         more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, name.c_str()) == 0)
            found = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: exit_code_watch NAME\n", stderr);
        return 2;
    }
    const std::string narrow = argv[1];
    const std::wstring name(narrow.begin(), narrow.end());
    HANDLE process = nullptr;
    for (int tries = 0; tries < 1200 && process == nullptr; ++tries) {
        process = findProcess(name);
        if (process == nullptr)
            Sleep(50);
    }
    if (process == nullptr) {
        std::fprintf(stderr, "exit_code_watch: no process %s\n", argv[1]);
        return 1;
    }
    DWORD code = 0;
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process, &code)) {
        std::fputs("exit_code_watch: the wait failed\n", stderr);
        return 1;
    }
    // A bare line feed, as the shell reading it expects.
    _setmode(_fileno(stdout), _O_BINARY);
    std::printf("%lu\n", static_cast<unsigned long>(code));
    std::fflush(stdout);
    return 0;
}
