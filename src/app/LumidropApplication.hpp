#pragma once

#include <QApplication>

namespace lumidrop {

// The application object: its title and icon, and a last-resort catch-all that hands a failure
// escaping an event handler to the failure report.
class LumidropApplication : public QApplication {
    Q_OBJECT
public:
    LumidropApplication(int& argc, char** argv);
    ~LumidropApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace lumidrop
