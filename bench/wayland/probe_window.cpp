// A small window that shows a new colour in every frame it draws: red and green count the
// frames. frame_clock reads it off the screen to tell which frame a picture of it shows.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class ProbeWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        ++frame_;
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()),
                                QColor(frame_ & 0xFF, (frame_ >> 8) & 0xFF, 0x80));
        // The next paint comes with the compositor's next frame callback.
        update();
    }

private:
    unsigned frame_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ProbeWindow window;
    window.setTitle(QStringLiteral("frame probe"));
    window.resize(48, 48);
    window.show();
    return app.exec();
}
