#include "FailureReport.hpp"

#include "AbortError.hpp"
#include "AppIcon.hpp"
#include "FailureMessages.hpp"
#include "FailureText.hpp"
#include "QtText.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumidrop {

namespace {

FailureReport::Exit& exitFunction() {
    static FailureReport::Exit exit = [](int code) {
        // _Exit runs no destructors or atexit handlers and need not flush stdio, so buffered
        // output is written first.
        std::fflush(nullptr);
        std::_Exit(code);
    };
    return exit;
}

} // namespace

void FailureReport::setExit(Exit exit) {
    exitFunction() = std::move(exit);
}

void FailureReport::endProgram() {
    // Ending is a failure, not a normal close: exit code 1.
    reportsOff_ = true;
    exitFunction()(1);
}

void FailureReport::report(std::exception_ptr failure) {
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const AbortError&) {
        // Even a silent abort counts as a second failure while the box is open.
        if (inProgress_)
            endProgram();
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown failure";
    }
    report(message);
}

void FailureReport::report(const std::string& message) {
    if (inProgress_ || reportsOff_) {
        endProgram();
        // A replaced exit function may return; no second box may open then.
        return;
    }
    // A grab left by the interrupted handler would keep clicks from reaching the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (terminating_ || !initialised_)
        return;
    inProgress_ = true;
    showBox(message);
    inProgress_ = false;
}

void FailureReport::showBox(const std::string& message) {
    // Stay-on-top windows would hide the box; they go back on top afterwards.
    std::vector<QPointer<QWidget>> lowered;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            w->show();
            lowered.emplace_back(w);
        }
    }

    FailureSentences sentences;
    //: Ends a failure's message that has no full stop of its own, before the choices below.
    sentences.fullStop = toUtf8(QCoreApplication::translate("lumidrop::FailureReport", "."));
    //: The failure box's first choice: its OK button goes on with the program. "OK" is the
    //: button's caption as Qt translates it.
    sentences.okChoice = toUtf8(QCoreApplication::translate(
        "lumidrop::FailureReport", "Press OK to ignore and risk data corruption."));
    //: The failure box's second choice: its Cancel button ends the program at once. "Cancel"
    //: is the button's caption as Qt translates it.
    sentences.cancelChoice = toUtf8(QCoreApplication::translate(
        "lumidrop::FailureReport", "Press Cancel to kill the program."));
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    fromUtf8(composeFailureText(translateFailureMessage(message), sentences)),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setWindowIcon(appIcon());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();

    for (const QPointer<QWidget>& w : lowered) {
        if (w) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
    }
    if (answer != QMessageBox::Ok)
        endProgram();
}

} // namespace lumidrop
