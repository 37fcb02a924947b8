#pragma once

// Shared by the sniffer's widget tests: a snapshot whose every pixel has a colour of its own
// (as tests/e2e/xprobe paints the root window), and a capture that hands it out.
#include "CaptureError.hpp"
#include "ScreenCapture.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <optional>
#include <string>

namespace sniff_fixtures {

// Red is the column's low byte, green the row's, blue their high nibbles: unique below 4096.
inline QRgb patternColour(int x, int y) {
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F));
}

inline QImage patternImage(QSize size, qreal ratio) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = patternColour(x, y);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// The screen's size in device pixels.
inline QSize deviceSize(const QScreen& screen) {
    const qreal ratio = screen.devicePixelRatio();
    return {qRound(screen.geometry().width() * ratio), qRound(screen.geometry().height() * ratio)};
}

inline QScreen* screenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return nullptr;
}

// Hands out a known image, or fails like a capture that got nothing.
class FakeCapture : public lumidrop::ScreenCapture {
public:
    QImage grab(QScreen& screen) override {
        ++grabs;
        if (failure)
            throw lumidrop::CaptureError(*failure);
        if (image.isNull() || grabbedSize != deviceSize(screen)) {
            grabbedSize = deviceSize(screen);
            image = patternImage(grabbedSize, screen.devicePixelRatio());
        }
        return image;
    }

    QImage image;
    QSize grabbedSize;
    std::optional<std::string> failure;
    int grabs = 0;
};

// A pointer event at a native (device) pixel of the window's screen, positioned as Qt reports
// one: the logical position is the native one divided by the ratio.
inline void sendPointer(QWidget* window, QEvent::Type type, QPointF devicePixel,
                        Qt::MouseButton button = Qt::NoButton,
                        Qt::MouseButtons buttons = Qt::NoButton) {
    const qreal ratio = window->devicePixelRatio();
    const QPointF local = devicePixel / ratio;
    const QPointF global = local + QPointF(window->geometry().topLeft());
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace sniff_fixtures
