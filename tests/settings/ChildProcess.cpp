/*
 * Starts a program with its standard output on a pipe, reads that output a byte at a time and ends
 * the program by force, once for Windows and once for POSIX. The constructor reports no error: if
 * the pipe or the start fails, the members keep their empty values and started() returns false, so
 * check it before reading or killing. The parent closes its own copy of the write end after the
 * start, because a read would otherwise never see the end of output.
 */
#include "ChildProcess.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace lumidrop::test {

#ifdef _WIN32

namespace {
// An exit code the program itself never uses, to tell the kill from its own end.
constexpr UINT kKilled = 0xDEAD;
} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    // Both pipe ends start out inheritable; the read end then loses that, so the child receives
    // only the write end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 0))
        return;
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    // The quotes keep a program path with blanks as one word; arguments are joined as they are.
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments)
        commandLine += " " + argument;
    if (::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         nullptr, &startup, &info)) {
        ::CloseHandle(info.hThread);
        process_ = info.hProcess;
        output_ = read;
    } else {
        ::CloseHandle(read);
    }
    ::CloseHandle(write);
}

ChildProcess::~ChildProcess() {
    if (process_ != nullptr) {
        kill();
        ::CloseHandle(process_);
    }
    if (output_ != nullptr)
        ::CloseHandle(output_);
}

bool ChildProcess::started() const {
    return process_ != nullptr;
}

bool ChildProcess::readByte(char* byte) {
    char got = 0;
    DWORD count = 0;
    if (!::ReadFile(output_, &got, 1, &count, nullptr) || count != 1)
        return false;
    if (byte != nullptr)
        *byte = got;
    return true;
}

bool ChildProcess::kill() {
    // Termination is only requested here, so the wait must come before the exit code is read.
    const bool killed = ::TerminateProcess(process_, kKilled) != 0;
    ::WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    return killed && ::GetExitCodeProcess(process_, &code) && code == kKilled;
}

#else

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    // No other program this process starts holds either end: the child's writes fail once
    // this process is gone, and its output ends with the child.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output does not carry O_CLOEXEC, so it stays open in the child
    // while the original descriptors close.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers refer into `words`, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        pid_ = pid;
        output_ = out[0];
    } else {
        ::close(out[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0)
        kill();
    if (output_ >= 0)
        ::close(output_);
}

bool ChildProcess::started() const {
    return pid_ > 0;
}

bool ChildProcess::readByte(char* byte) {
    char got = 0;
    if (::read(output_, &got, 1) != 1)
        return false;
    if (byte != nullptr)
        *byte = got;
    return true;
}

bool ChildProcess::kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The child is reaped, so its pid may be reused; -1 keeps the destructor from signalling it
    // again.
    pid_ = -1;
    // A child that had already exited by itself reports a normal exit here, which gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#endif

} // namespace lumidrop::test
