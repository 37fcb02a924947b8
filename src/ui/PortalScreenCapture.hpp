#pragma once

#include "ui/ScreenCapture.hpp"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

class QDBusPendingCallWatcher;
class QEventLoop;

namespace lumidrop {

// Capture through the desktop portal's Screenshot call, for Wayland, where no client may read
// the screen itself. The portal answers with a picture of the whole desktop; Grab cuts the
// screen's part out of it.
class PortalScreenCapture : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    explicit PortalScreenCapture(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 std::chrono::milliseconds timeout = std::chrono::seconds(15));

    QImage Grab(QScreen& screen) override;

    // The portal's picture of the whole desktop, in device pixels. Waits for the answer in a
    // local event loop, with all user input dropped meanwhile. Throws ECaptureError.
    QImage DesktopImage();

private slots:
    void Response(uint response, const QVariantMap& results);

private:
    void CallFinished(QDBusPendingCallWatcher* call);
    void StopListening();

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    QString requestPath_;
    QEventLoop* loop_ = nullptr;
    bool failed_ = false;
    std::optional<uint> response_;
    QVariantMap results_;
};

} // namespace lumidrop
