// Starts Lumidrop as the program does (its application object and main window, in the
// language of the environment), opens and cancels the colour chooser, closes the window and
// prints what the user was shown as one JSON object.
#include "LumidropApplication.hpp"
#include "MainWindow.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

// Collects the window's title, position and direct child controls, then the colour chooser's title
// and buttons, into a single JSON object that is written to standard output at the end. The
// controls are read before the chooser opens, with textOf picking the text by widget type and
// giving an empty string for other types. The chooser is read by a callback that must be queued
// before the button is clicked.
QString textOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    return {};
}

} // namespace

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    lumidrop::MainWindow window;
    window.show();

    QJsonObject out;
    out[QStringLiteral("title")] = window.windowTitle();
    out[QStringLiteral("rightToLeft")] = window.layoutDirection() == Qt::RightToLeft;
    out[QStringLiteral("x")] = window.x();
    out[QStringLiteral("y")] = window.y();
    QJsonObject controls;
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Direct children can be windows of their own, such as dialogs, whose geometry is not
        // relative to the main window.
        if (control->isWindow())
            continue;
        const QRect g = control->geometry();
        // Keyed by object name: a later control with the same name would replace the earlier
        // entry.
        controls[control->objectName()] = QJsonObject{
            {QStringLiteral("text"), textOf(control)},
            {QStringLiteral("accessibleName"), control->accessibleName()},
            {QStringLiteral("geometry"), QJsonArray{g.x(), g.y(), g.width(), g.height()}},
        };
    }
    out[QStringLiteral("controls")] = controls;

    QTimer::singleShot(0, &app, [&out] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // If no colour dialog is up, both chooser keys are absent from the output, whereas a
        // dialog without a button box gives an empty list.
        if (dialog == nullptr)
            return;
        out[QStringLiteral("chooserTitle")] = dialog->windowTitle();
        QJsonArray buttons;
        if (const auto* box = dialog->findChild<QDialogButtonBox*>()) {
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text();
        }
        out[QStringLiteral("chooserButtons")] = buttons;
        // Ends the dialog's event loop, so that the click below returns and main can go on to
        // print.
        dialog->reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("BtnChooseColor"))->click();
    window.close();

    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
