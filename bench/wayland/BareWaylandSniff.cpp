// The floors for the Wayland sniff: a button that takes a picture of the output and shows it
// full screen, one to one; a click closes it. By default the picture comes from the screen copy
// protocol (wlroots desktops); with --portal from the desktop portal's Screenshot call, as
// plain as a client can make it: call, wait for the answer, load the PNG.
#include "WaylandOutputCopy.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVariantMap>

#include <chrono>

namespace {

class Frozen : public QWidget {
public:
    explicit Frozen(QImage image) : image_(std::move(image)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(QPointF(0, 0), image_); }
    void mouseReleaseEvent(QMouseEvent*) override { close(); }

private:
    QImage image_;
};

class PortalAnswer : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
    QString uri;
public slots:
    void response(uint, const QVariantMap& results) {
        uri = results.value(QStringLiteral("uri")).toString();
        loop.quit();
    }
};

QImage PortalPicture() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    static int request = 0;
    const QString token = QStringLiteral("bare%1").arg(++request);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    PortalAnswer answer;
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token),
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                &answer, SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QStringLiteral("wayland:")
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false}};
    bus.asyncCall(call);
    answer.loop.exec();
    const QString file = QUrl(answer.uri).toLocalFile();
    QImage image(file);
    QFile::remove(file);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool portal = app.arguments().contains(QStringLiteral("--portal"));
    QPushButton button(QStringLiteral("Sniff"));
    button.setWindowTitle(QStringLiteral("bare sniff"));
    button.setFixedSize(160, 60);
    QObject::connect(&button, &QPushButton::clicked, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        QImage image = portal
                           ? PortalPicture()
                           : lumidrop::copyWaylandOutput(screen->name(), std::chrono::seconds(2));
        image.setDevicePixelRatio(static_cast<qreal>(image.width()) / screen->geometry().width());
        auto* frozen = new Frozen(std::move(image));
        frozen->showFullScreen();
    });
    button.show();
    return app.exec();
}

#include "BareWaylandSniff.moc"
