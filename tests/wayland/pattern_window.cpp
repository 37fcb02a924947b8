// A window whose every device pixel has a colour of its own, so a picked colour tells which
// pixel was picked: red is the column's low byte, green the row's, blue holds the high bits
// of both (column / 256 times 16 plus row / 256). The compositor tiles it over the output.
//
// SIGUSR1 draws every pixel inverted, SIGUSR2 as it was; each change is acknowledged with a
// line on standard output ("inverted", "plain") once its frame has gone to the compositor. A
// test inverts the pattern under a window that shows a snapshot of it: what the screen then
// shows tells whether that window is on screen yet.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int signalPipe[2];

void onSignal(int number) {
    const char byte = number == SIGUSR1 ? 'i' : 'p';
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

class PatternWindow : public QWidget {
public:
    PatternWindow() {
        setWindowTitle(QStringLiteral("Lumidrop test pattern"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char byte = 0;
            if (read(signalPipe[0], &byte, 1) != 1)
                return;
            inverted_ = byte == 'i';
            acknowledge_ = true;
            repaint();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        const int w = static_cast<int>(std::ceil(width() * ratio));
        const int h = static_cast<int>(std::ceil(height() * ratio));
        const QRgb flip = inverted_ ? 0x00FFFFFFu : 0u;
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4 | (y >> 8)) & 0xFF) ^ flip;
        }
        image.setDevicePixelRatio(ratio);
        QPainter(this).drawImage(QPointF(0, 0), image);
        if (acknowledge_) {
            acknowledge_ = false;
            // After the paint's flush, which commits the frame.
            QTimer::singleShot(0, this, [this] {
                std::printf("%s\n", inverted_ ? "inverted" : "plain");
                std::fflush(stdout);
            });
        }
    }

private:
    bool inverted_ = false;
    bool acknowledge_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (pipe(signalPipe) != 0)
        return 1;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
    QApplication app(argc, argv);
    PatternWindow window;
    window.show();
    return app.exec();
}
