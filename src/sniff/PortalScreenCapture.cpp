#include "PortalScreenCapture.hpp"

#include "CaptureError.hpp"
#include "DesktopCrop.hpp"
#include "UserInputBlock.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace lumidrop {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");
// No window of ours is exported to the compositor; some back-ends refuse an empty text.
const QString kNoParentWindow = QStringLiteral("wayland:");

[[noreturn]] void fail() {
    throw CaptureError("Failed to get raw image from device");
}

// Tokens only need to differ between the requests of one connection.
QString nextToken() {
    static unsigned counter = 0;
    return QStringLiteral("lumidrop%1").arg(++counter);
}

// The portal puts each request at a path made of the caller's unique name and its token, so
// the answer can be listened for before the call is made.
QString requestPath(const QString& uniqueName, const QString& token) {
    QString sender = uniqueName.startsWith(QLatin1Char(':')) ? uniqueName.mid(1) : uniqueName;
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

PortalScreenCapture::PortalScreenCapture(QDBusConnection bus, std::chrono::milliseconds timeout)
    : bus_(std::move(bus)), timeout_(timeout) {}

QImage PortalScreenCapture::grab(QScreen& screen) {
    QImage desktop = desktopImage();
    QRect bounds;
    for (const QScreen* each : QGuiApplication::screens())
        bounds |= each->geometry();
    const ScreenCrop crop =
        cropToScreen(desktop.size(), bounds, screen.geometry(), screen.devicePixelRatio());
    if (crop.pixels.isEmpty())
        fail();
    // On one screen the crop is the whole picture: keep it rather than copy 33 MB at 4K (moved,
    // so that setting the ratio finds the buffer unshared and does not copy it either).
    QImage image = crop.pixels == desktop.rect() ? std::move(desktop) : desktop.copy(crop.pixels);
    image.setDevicePixelRatio(crop.ratio);
    return image;
}

QImage PortalScreenCapture::desktopImage() {
    if (!bus_.isConnected())
        fail();
    const QString token = nextToken();
    failed_ = false;
    response_.reset();
    results_.clear();
    requestPath_ = requestPath(bus_.baseService(), token);
    if (!bus_.connect(kPortal, requestPath_, kRequest, kResponse, this,
                      SLOT(response(uint, QVariantMap))))
        fail();

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("Screenshot"));
    call << kNoParentWindow
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false}};

    {
        // The call's reply and the answer both arrive through this loop; nothing the user does
        // meanwhile may reach a window, since the main window must look as it did at the click.
        const UserInputBlock block;
        QEventLoop loop;
        loop_ = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeout_);
        auto* watcher = new QDBusPendingCallWatcher(
            bus_.asyncCall(call, static_cast<int>(timeout_.count())), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                &PortalScreenCapture::callFinished);
        if (!failed_ && !response_)
            loop.exec();
        loop_ = nullptr;
        delete watcher;
    }
    stopListening();
    if (!failed_ && !response_)
        closeRequest();

    if (failed_ || !response_ || *response_ != 0)
        fail();
    const QUrl uri(results_.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        fail();
    const QString file = uri.toLocalFile();
    // The file is ours once the portal has answered: read it and leave nothing behind.
    QImage image(file);
    QFile::remove(file);
    if (image.isNull())
        fail();
    // Opaque, like the pixels of the Qt capture.
    return image.convertToFormat(QImage::Format_RGB32);
}

void PortalScreenCapture::callFinished(QDBusPendingCallWatcher* call) {
    if (call->isError()) {
        failed_ = true;
        if (loop_)
            loop_->quit();
    }
}

void PortalScreenCapture::response(uint response, const QVariantMap& results) {
    if (response_)
        return;
    response_ = response;
    results_ = results;
    if (loop_)
        loop_->quit();
}

// No reply is awaited: an answer can no longer change anything.
void PortalScreenCapture::closeRequest() {
    bus_.send(
        QDBusMessage::createMethodCall(kPortal, requestPath_, kRequest, QStringLiteral("Close")));
}

void PortalScreenCapture::stopListening() {
    bus_.disconnect(kPortal, requestPath_, kRequest, kResponse, this,
                    SLOT(response(uint, QVariantMap)));
}

} // namespace lumidrop
