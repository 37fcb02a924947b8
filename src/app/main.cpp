#include "CloseRequests.hpp"
#include "FailureReport.hpp"
#include "LumidropApplication.hpp"
#include "MainWindow.hpp"
#include "Platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

// Qt 6.4's Wayland client can hang for good while the application object tears down its
// display connection (~QWaylandDisplay waits for its event thread, which waits on a read the
// main thread prepared). Everything is saved by then, so under Wayland the program ends
// without that teardown.
int leave(int code) {
    if (lumidrop::onWayland()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    std::unique_ptr<lumidrop::MainWindow> window;
    try {
        window = std::make_unique<lumidrop::MainWindow>();
    } catch (...) {
        lumidrop::FailureReport::report(std::current_exception());
        return leave(1);
    }
    window->show();
    const lumidrop::CloseRequests closeRequests(window.get());
    const int code = app.exec();
    window.reset();
    return leave(code);
}
