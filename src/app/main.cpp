#include "ui/CloseRequests.hpp"
#include "ui/FailureReport.hpp"
#include "ui/LumidropApplication.hpp"
#include "ui/Platform.hpp"
#include "ui/TFrmMain.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

// Qt 6.4's Wayland client can hang for good while the application object tears down its
// display connection (~QWaylandDisplay waits for its event thread, which waits on a read the
// main thread prepared). Everything is saved by then, so under Wayland the program ends
// without that teardown.
int Leave(int code) {
    if (lumidrop::OnWayland()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    std::unique_ptr<lumidrop::TFrmMain> window;
    try {
        window = std::make_unique<lumidrop::TFrmMain>();
    } catch (...) {
        lumidrop::FrmMain = nullptr;
        lumidrop::FailureReport::Report(std::current_exception());
        return Leave(1);
    }
    window->show();
    const lumidrop::CloseRequests closeRequests(window.get());
    const int code = app.exec();
    window.reset();
    return Leave(code);
}
