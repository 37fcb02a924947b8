#include "LumidropApplication.hpp"

#include "AppIcon.hpp"
#include "FailureReport.hpp"
#include "Translations.hpp"

namespace lumidrop {

LumidropApplication::LumidropApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Lumidrop"));
    setApplicationDisplayName(QStringLiteral("Lumidrop"));
    setApplicationVersion(QStringLiteral(LUMIDROP_VERSION));
    // Lets the desktop match the window to its launcher (and names the Wayland app id).
    setDesktopFileName(QStringLiteral(LUMIDROP_APP_ID));
    setWindowIcon(appIcon());
    installTranslations(*this);
    connect(this, &QCoreApplication::aboutToQuit, [] { FailureReport::setTerminating(true); });
    FailureReport::setInitialised(true);
}

LumidropApplication::~LumidropApplication() {
    FailureReport::setTerminating(true);
    FailureReport::setInitialised(false);
}

// Not the way failures reach the user: every entry into Lumidrop's code runs through its own
// boundary (Guarded.hpp). This is the last resort for a failure that escapes all the same.
bool LumidropApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        FailureReport::report(std::current_exception());
        return false;
    }
}

} // namespace lumidrop
