// A real application with a button whose handler fails, bound through the exception boundary
// as the window binds its own, answering its own error box, so the tests can see how the
// process ends. Argument: "ok", "cancel" or "second".
#include "Guarded.hpp"
#include "LumidropApplication.hpp"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

// A left click on the button as the window system delivers it: a press and a release.
void Click(QPushButton& button) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    }
}

} // namespace

int main(int argc, char** argv) {
    lumidrop::LumidropApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("ok");
    QPushButton button(QStringLiteral("fail"));
    QObject::connect(&button, &QPushButton::clicked, &button,
                     lumidrop::guarded([] { throw std::runtime_error("Probe failure"); }));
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
                Click(button);
                std::fputs("second failure was survived\n", stderr);
                std::_Exit(4);
            }
            box->button(mode == QLatin1String("cancel") ? QMessageBox::Cancel : QMessageBox::Ok)
                ->click();
        });
        Click(button);
        // Back from the box after OK: the program goes on.
        std::puts("continued");
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    return app.exec();
}
