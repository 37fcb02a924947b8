#include "LumidropApplication.hpp"

#include "FailureReport.hpp"
#include "Translations.hpp"

namespace lumidrop {

LumidropApplication::LumidropApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Lumidrop"));
    setApplicationDisplayName(QStringLiteral("Lumidrop"));
    setApplicationVersion(QStringLiteral(LUMIDROP_VERSION));
    // Lets the desktop match the window to its launcher (and names the Wayland app id).
    setDesktopFileName(QStringLiteral(LUMIDROP_APP_ID));
    // No icon for the whole application: Qt converts it at every size and sends it to the X
    // server for each top-level window it makes, the pick window of every sniff (2 ms of its
    // start), each tooltip and drag picture included. The windows a desktop shows in its
    // lists carry their own (the main window, the failure box, the colour chooser).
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
