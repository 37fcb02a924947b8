#include "CloseRequests.hpp"

#include "FailureReport.hpp"
#include "Guarded.hpp"
#include "UserInputBlock.hpp"

#include <QApplication>
#include <QMessageBox>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QWidget>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lumidrop {

namespace {

// How often a waiting request looks again whether the window can close.
constexpr int kRetryMilliseconds = 100;

#ifdef Q_OS_UNIX
constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};
struct sigaction previousActions[kSignals.size()];

// Only async-signal-safe calls here: one byte into the pipe, errno left as it was found.
extern "C" void onSignal(int signal) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}
#endif

// A modal window the request may end by itself: everything but the error box, whose answer
// is the user's to give.
bool endsWithoutTheUser(QWidget* modal) {
    return qobject_cast<QMessageBox*>(modal) == nullptr;
}

} // namespace

CloseRequests::CloseRequests(QWidget* window) : window_(window) {
    retry_.setInterval(kRetryMilliseconds);
    connect(&retry_, &QTimer::timeout, this, guarded(this, &CloseRequests::tryClose));
#if QT_CONFIG(sessionmanager)
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            guarded(this, &CloseRequests::commitData), Qt::DirectConnection);
#endif

#ifdef Q_OS_UNIX
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this,
            guarded(this, &CloseRequests::signalArrived));
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // A signal ignored from the start stays ignored: that is what nohup asks for.
        ::sigaction(kSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
#endif
}

CloseRequests::~CloseRequests() {
#ifdef Q_OS_UNIX
    if (signalPipe[0] < 0)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previousActions[i], nullptr);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
#endif
}

void CloseRequests::signalArrived() {
#ifdef Q_OS_UNIX
    // Signals that came together make one request.
    char buffer[64];
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
#endif
    request();
}

void CloseRequests::request() {
    pending_ = true;
    tryClose();
}

void CloseRequests::tryClose() {
    if (!pending_ || !window_)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr || FailureReport::inProgress() || UserInputBlock::active()) {
        // The modal window's own loop has to end before the window can close; look again then.
        if (modal != nullptr && endsWithoutTheUser(modal))
            modal->close();
        retry_.start();
        return;
    }
    pending_ = false;
    retry_.stop();
    if (!window_->isVisible())
        return; // already closed: the program is ending
    // A close that fails shows the error box like any other; the window then stays open.
    window_->close();
}

// The session ends once this returns, so the close cannot wait for a modal window's loop to
// unwind: the sniff or the chooser is cancelled and the window closed from inside that loop.
// The error box (or a wait that holds all input off) is a question the user has not answered;
// the logout is cancelled rather than decided for them.
void CloseRequests::commitData([[maybe_unused]] QSessionManager& manager) {
    if (!window_ || !window_->isVisible())
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && endsWithoutTheUser(modal))
        modal->close();
    const bool userToAnswer = QApplication::activeModalWidget() != nullptr ||
                              FailureReport::inProgress() || UserInputBlock::active();
    pending_ = false;
    retry_.stop();
    if (!userToAnswer)
        window_->close(); // a failure shows the error box like any close
#if QT_CONFIG(sessionmanager)
    // Still open: the settings could not be written and the user chose to go on, or a question
    // waits. Ending the session now would lose the changes.
    if (window_ && window_->isVisible())
        manager.cancel();
#endif
}

} // namespace lumidrop
