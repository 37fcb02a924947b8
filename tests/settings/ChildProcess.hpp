#pragma once

#include <string>
#include <vector>

namespace lumidrop::test {

// A program run with its standard output on a pipe, which the test reads from and can end at
// any moment as a power cut or a task manager would: at once, with none of its own code run.
class ChildProcess {
public:
    // Arguments are single words: no blanks or quotes to escape.
    explicit ChildProcess(const std::string& program,
                          const std::vector<std::string>& arguments = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool started() const;
    // Waits for one byte of output and stores it in `byte` if given; false at the end of output.
    bool readByte(char* byte = nullptr);
    // Ends the process and waits for it; true when it ended from this kill.
    bool kill();

private:
#ifdef _WIN32
    void* process_ = nullptr;
    void* output_ = nullptr;
#else
    int pid_ = -1;
    int output_ = -1;
#endif
};

} // namespace lumidrop::test
