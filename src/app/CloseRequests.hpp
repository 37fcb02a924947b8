#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QSessionManager;
class QSocketNotifier;
class QWidget;

namespace lumidrop {

// Turns the requests to end that come from outside the window into the window's own close, so
// they save exactly what a click on the close button saves: SIGTERM, SIGINT and SIGHUP, and the
// desktop session's end. A signal handler only writes to a pipe; the event loop reads it.
//
// A request that finds the sniff or the colour chooser open ends that window as its own cancel
// would, and one that finds the error box open waits for the user's answer; the close follows
// once nothing modal is left. The session's end cannot wait: it closes at once, or cancels the
// logout while the error box waits for an answer.
class CloseRequests : public QObject {
    Q_OBJECT
public:
    explicit CloseRequests(QWidget* window);
    ~CloseRequests() override;
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    // One request to close the window, carried out now or as soon as nothing modal is open.
    void request();
    bool pending() const { return pending_; }

private:
    void tryClose();
    void signalArrived();
    void commitData(QSessionManager& manager);

    QPointer<QWidget> window_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer retry_;
    bool pending_ = false;
};

} // namespace lumidrop
