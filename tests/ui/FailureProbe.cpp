// A real application with a handler that fails, answering its own error box, so the tests can
// see how the process ends. Argument: "ok", "cancel" or "second".
#include "FailureReport.hpp"
#include "LumidropApplication.hpp"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

class FailingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("Probe failure"); }
};

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("ok");
    FailingButton button(QStringLiteral("fail"));
    button.show();

    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                std::fputs("no box\n", stderr);
                std::_Exit(3);
            }
            std::printf("%s\n", qPrintable(box->text().replace(u'\r', u'|')));
            std::fflush(stdout);
            if (mode == QLatin1String("second")) {
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&button, &press);
                std::fputs("second failure was survived\n", stderr);
                std::_Exit(4);
            }
            box->button(mode == QLatin1String("cancel") ? QMessageBox::Cancel : QMessageBox::Ok)
                ->click();
        });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        // Back from the box after OK: the program goes on.
        std::puts("continued");
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    return app.exec();
}
