#include "ui/FailureReport.hpp"
#include "ui/LumidropApplication.hpp"
#include "ui/TFrmMain.hpp"

#include <exception>
#include <memory>

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    std::unique_ptr<lumidrop::TFrmMain> window;
    try {
        window = std::make_unique<lumidrop::TFrmMain>();
    } catch (...) {
        lumidrop::FrmMain = nullptr;
        lumidrop::FailureReport::Report(std::current_exception());
        return 1;
    }
    window->show();
    return app.exec();
}
