#pragma once

#include <exception>
#include <functional>
#include <string>

namespace lumidrop {

// The one error box through which every unexpected failure reaches the user.
class FailureReport {
public:
    // Shows the box for a failure (or drops it while starting up or terminating). Returns when
    // the user chose OK; any other answer, or a second failure while the box is open, ends the
    // process with exit code 1 at once, without the close handler.
    static void report(std::exception_ptr failure);
    static void report(const std::string& message);

    static void setInitialised(bool initialised) { initialised_ = initialised; }
    static void setTerminating(bool terminating) { terminating_ = terminating; }
    static bool inProgress() { return inProgress_; }

    // Tests replace how the process ends.
    using Exit = std::function<void(int code)>;
    static void setExit(Exit exit);

private:
    static void showBox(const std::string& message);
    static void endProgram();

    static inline bool initialised_ = false;
    static inline bool terminating_ = false;
    static inline bool inProgress_ = false;
    static inline bool reportsOff_ = false;
};

} // namespace lumidrop
