// Rewrites lumidrop.cfg in the working directory, alternating the large and the small value
// set, and writes "x" to standard output after each completed Rewrite. The crash test kills it.
//
//   settings_rewrite_loop        rewrites forever, to be killed at any moment
//   settings_rewrite_loop hold   the second Rewrite stops inside its write, once the temporary
//                                file is complete and flushed and before it replaces the file,
//                                and writes "w": a kill then lands inside a write for certain
//
// The hold sits in the flush: this program's own flush takes the place of the C library's for
// the settings code linked into it. Either way the program ends once nobody reads its output.
#include "SettingsStore.hpp"
#include "TestFiles.hpp"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/syscall.h>
#endif

namespace {

bool holdTheSecondWrite = false;
int flushedFiles = 0;

void say(char c) {
    if (::write(STDOUT_FILENO, &c, 1) != 1)
        std::_Exit(1);
}

// Called with the temporary file flushed: stays here, writing to the pipe until it is full
// and then waiting in that write, which fails once the reader is gone.
void holdWhenDue() {
    if (!holdTheSecondWrite || ++flushedFiles != 2)
        return;
    say('w');
    for (;;)
        say('.');
}

} // namespace

#ifdef _WIN32
namespace {

int heldCommit(int fd) {
    const bool flushed = ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) != 0;
    holdWhenDue();
    return flushed ? 0 : -1;
}

} // namespace

// The settings code calls the C run-time's _commit through this import slot.
extern "C" {
int (*__imp__commit)(int) = heldCommit;
}
#else
// The settings code flushes the temporary file and then its folder; only a file counts.
extern "C" int fsync(int fd) {
    const int result = static_cast<int>(::syscall(SYS_fsync, fd));
    struct stat st {};
    if (result == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        holdWhenDue();
    return result;
}
#endif

int main(int argc, char** argv) {
    holdTheSecondWrite = argc > 1 && std::strcmp(argv[1], "hold") == 0;
    lumidrop::SettingsStore store;
    for (unsigned round = 0;; ++round) {
        store.rewrite(round % 2 == 0 ? lumidrop::test::largeValues()
                                     : lumidrop::test::smallValues());
        say('x');
    }
}
