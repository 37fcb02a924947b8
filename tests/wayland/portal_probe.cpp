// Asks the desktop portal for one non-interactive screenshot, as any client would, and prints
// the response code and the image size, and on stderr the time from the call to the response.
// Exit 0 only for response 0 with a readable image.
// Options: --wait SECONDS (10) for the answer; --close-after SECONDS closes the request then,
// as a caller that gives up does, and goes on waiting; --save FILE keeps the picture.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

// Makes one Screenshot call on the session bus and turns the answer, which comes later as a
// signal, into output and an exit code. main works out the request's object path in advance and
// subscribes to its Response before calling, so that a quick answer is not missed. It then runs
// the event loop until ResponseSink stores the answer and quits it, or the wait timer ends it with
// 3. Without a bus, or when the call itself returns an error, it exits with 2 and never waits.
class ResponseSink : public QObject {
    Q_OBJECT
public:
    // Stays -1 until a response has been stored, which main tests before it starts the event loop.
    int code = -1;
    QVariantMap results;
public slots:
    void response(uint response, const QVariantMap& values) {
        code = static_cast<int>(response);
        results = values;
        QCoreApplication::quit();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int waitMs = 10000;
    int closeMs = -1;
    QString save;
    const QStringList args = QCoreApplication::arguments();
    // Options are read in pairs: an unknown name is skipped with its value, and a last word
    // without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--wait"))
            waitMs = qRound(args[i + 1].toDouble() * 1000);
        else if (args[i] == QLatin1String("--close-after"))
            closeMs = qRound(args[i + 1].toDouble() * 1000);
        else if (args[i] == QLatin1String("--save"))
            save = args[i + 1];
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus\n");
        return 2;
    }
    const QString token = QStringLiteral("probe%1").arg(QCoreApplication::applicationPid());
    // The portal builds the request path from the caller's unique name without its colon and with
    // dots as underscores: ":1.42" and process 900 give ".../request/1_42/probe900".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    ResponseSink sink;
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &sink,
                SLOT(response(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    // Passing the same token makes the portal create the request at the path subscribed to above.
    call << QStringLiteral("wayland:")
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false}};
    QElapsedTimer clock;
    clock.start();
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "call failed: %s\n", qPrintable(reply.errorMessage()));
        return 2;
    }
    // Both timers start after the reply, so their seconds do not include the call itself. The
    // default of -1 means no Close, while 0 closes as soon as the loop runs.
    if (closeMs >= 0)
        QTimer::singleShot(closeMs, &app, [&bus, path] {
            bus.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.portal.Desktop"), path,
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")));
        });
    QTimer::singleShot(waitMs, &app, [] { QCoreApplication::exit(3); });
    // quit() has no effect on a loop that has not started, so exec() is skipped when the response
    // is already there.
    if (sink.code < 0 && app.exec() == 3) {
        std::fprintf(stderr, "no response\n");
        return 3;
    }
    std::fprintf(stderr, "call_to_response_ms=%.1f\n", clock.nsecsElapsed() / 1e6);
    // Without a "uri" entry the path is empty and the image null, which leads to exit code 1.
    const QString file = QUrl(sink.results.value(QStringLiteral("uri")).toString()).toLocalFile();
    const QImage image(file);
    std::printf("response %d size %dx%d\n", sink.code, image.width(), image.height());
    // The picture is already in memory. The portal's file is removed unless it was moved;
    // QFile::rename does not overwrite, so an existing target also leads to removal.
    if (save.isEmpty() || !QFile::rename(file, save))
        QFile::remove(file);
    return sink.code == 0 && !image.isNull() ? 0 : 1;
}

#include "portal_probe.moc"
