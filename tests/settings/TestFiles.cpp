/*
 * Supplies the settings tests with fixed value sets, raw file access and ways to tell whether a
 * file on disk was touched. To show that a file was left alone, a test takes ageAndStamp first,
 * runs the code in question, then compares with a fresh stamp. Outside Windows a test body can
 * also run in a forked child, whose string result travels back through a pipe; runUnprivileged
 * adds a change of user to that.
 */
#include "TestFiles.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace lumidrop::test {

const KeyValues& closeDefaults() {
    // largeValues relies on this order: the window position at indexes 0 and 1, colours from 2 on.
    static const KeyValues values = {
        {"WinPosX", "200"},     {"WinPosY", "200"},    {"Color", "#000000"},  {"Color1", "#00FF00"},
        {"Color2", "#FFFF00"},  {"Color3", "#FF6600"}, {"Color4", "#FF0000"}, {"Color5", "#800080"},
        {"Color6", "#0000FF"},  {"Color7", "#00FFFF"}, {"Color8", "#800000"}, {"Color9", "#FFFFFF"},
        {"Color10", "#000000"},
    };
    return values;
}

// Holds the closeDefaults values, but with attributes sorted by name length and then character
// code, so the window position comes last.
const std::string kDefaultFile =
    "<?xml version=\"1.0\"?>\r\n"
    "<CONFIG>\r\n"
    "  <root Color=\"#000000\" Color1=\"#00FF00\" Color2=\"#FFFF00\" Color3=\"#FF6600\" "
    "Color4=\"#FF0000\" Color5=\"#800080\" Color6=\"#0000FF\" Color7=\"#00FFFF\" "
    "Color8=\"#800000\" Color9=\"#FFFFFF\" Color10=\"#000000\" WinPosX=\"200\" "
    "WinPosY=\"200\"/>\r\n"
    "</CONFIG>\r\n";

std::string readBytes(const std::string& path) {
    // Binary mode keeps \r\n as two bytes on Windows, so line ends can be compared exactly.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Small writes may sit in the stream's buffer; flushing first makes a failed write show in the
    // check.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> otherEntries(const std::string& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != keep)
            names.push_back(name);
    }
    return names;
}

FileStamp stamp(const std::string& path) {
    FileStamp stamp;
    stamp.mtime = std::filesystem::last_write_time(path).time_since_epoch().count();
#ifdef _WIN32
    // Access 0 asks for metadata only, and full sharing lets others keep the file open, replace it
    // or delete it meanwhile.
    const HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    if (!ok)
        throw std::runtime_error("cannot look at " + path);
    stamp.volume = info.dwVolumeSerialNumber;
    // The index comes in two 32-bit halves: high 1 and low 5 give 4294967301.
    stamp.file = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot look at " + path);
    stamp.volume = st.st_dev;
    stamp.file = st.st_ino;
#endif
    return stamp;
}

FileStamp ageAndStamp(const std::string& path) {
    using namespace std::chrono;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               hours(24 * 365 * 20));
    // Reads the time back from disk, since the file system may store it more coarsely than it was
    // set.
    return stamp(path);
}

#ifndef _WIN32
std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    // The child leaves through _exit, which skips the exit handlers and stdio buffers inherited
    // from the parent.
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        const char* p = result.data();
        std::size_t left = result.size();
        // A pipe may accept only part of the data at once, so the rest is offered again.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[256];
    ssize_t n;
    // Reads to end of file before waiting: a child with more output than the pipe holds would
    // otherwise block forever. End of file comes only because the parent has closed its own write
    // end.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed";
    return result;
}

std::string runUnprivileged(const std::function<std::string()>& body) {
    return runInChild([&body]() -> std::string {
        // The group goes first, because after setuid the process may no longer change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return "cannot drop privileges";
        return body();
    });
}
#endif

} // namespace lumidrop::test

namespace lumidrop::test {

const KeyValues& smallValues() {
    return closeDefaults();
}

const KeyValues& largeValues() {
    static const KeyValues values = [] {
        KeyValues v = closeDefaults();
        // Gives each colour its own letter, from 'c' at index 2 to 'm' at index 12: eleven values,
        // 220000 characters in all.
        for (std::size_t i = 2; i < v.size(); ++i)
            v[i].second = std::string(20000, static_cast<char>('a' + i));
        v[0].second = "-1";
        return v;
    }();
    return values;
}

} // namespace lumidrop::test
