#pragma once

#include "ScreenCapture.hpp"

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
    // How long a sniff waits for the portal. On first use GNOME's portal asks the user whether
    // programs may take screenshots, and it gives up on its own after 25 s without a word; a
    // person gets all of that time, and the failure box follows soon after.
    static constexpr std::chrono::milliseconds kTimeout = std::chrono::seconds(30);

    explicit PortalScreenCapture(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 std::chrono::milliseconds timeout = kTimeout);

    QImage grab(QScreen& screen) override;

    // The portal's picture of the whole desktop, in device pixels. Waits for the answer in a
    // local event loop, with all user input dropped meanwhile; at the time-out it closes the
    // request, so that the portal can take its question off the screen. Throws CaptureError.
    QImage desktopImage();

private slots:
    void response(uint response, const QVariantMap& results);

private:
    void callFinished(QDBusPendingCallWatcher* call);
    void stopListening();
    void closeRequest();

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    QString requestPath_;
    QEventLoop* loop_ = nullptr;
    bool failed_ = false;
    std::optional<uint> response_;
    QVariantMap results_;
};

} // namespace lumidrop
