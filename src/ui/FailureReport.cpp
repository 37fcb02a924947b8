/*
 * Turns an exception or a message into a modal error box, where OK carries on and any other answer
 * ends the program with code 1. An exception is first reduced to its text, and EAbort to silence.
 * State shared between the calls makes a second failure, even an EAbort, end the program while a
 * box is open instead of stacking another.
 */
#include "ui/FailureReport.hpp"

#include "ui/EAbort.hpp"
#include "ui/FailureText.hpp"
#include "ui/QtText.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumidrop {

namespace {

FailureReport::Exit& ExitFunction() {
    static FailureReport::Exit exit = [](int code) {
        // _Exit runs no destructors or atexit handlers and need not flush anything, so the open
        // output streams are flushed first.
        std::fflush(nullptr);
        std::_Exit(code);
    };
    return exit;
}

} // namespace

void FailureReport::SetExit(Exit exit) { ExitFunction() = std::move(exit); }

void FailureReport::EndProgram() {
    // Ending is a failure, not a normal close: exit code 1.
    reportsOff_ = true;
    ExitFunction()(1);
}

void FailureReport::Report(std::exception_ptr failure) {
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        if (inProgress_)
            EndProgram();
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown failure";
    }
    Report(message);
}

void FailureReport::Report(const std::string& message) {
    if (inProgress_ || reportsOff_) {
        EndProgram();
        return;
    }
    // A widget still grabbing the mouse would keep clicks from the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Here the message is dropped without a box, but the mouse is already released.
    if (terminating_ || !initialised_)
        return;
    inProgress_ = true;
    ShowBox(message);
    inProgress_ = false;
}

void FailureReport::ShowBox(const std::string& message) {
    // Stay-on-top windows would hide the box; they go back on top afterwards.
    std::vector<QPointer<QWidget>> lowered;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            // Changing a window flag hides the widget, so it has to be shown again.
            w->show();
            lowered.emplace_back(w);
        }
    }

    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    FromUtf8(ComposeFailureText(message)), QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();

    // A window may be deleted while the box runs its event loop; its QPointer is then null.
    for (const QPointer<QWidget>& w : lowered) {
        if (w) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
    }
    if (answer != QMessageBox::Ok)
        EndProgram();
}

} // namespace lumidrop
