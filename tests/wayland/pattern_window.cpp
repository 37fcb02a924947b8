// A window whose every device pixel has a colour of its own, so a picked colour tells which
// pixel was picked: red is the column's low byte, green the row's, blue holds the high bits
// of both (column / 256 times 16 plus row / 256). The compositor tiles it over the output.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

class PatternWindow : public QWidget {
public:
    PatternWindow() {
        setWindowTitle(QStringLiteral("Lumidrop test pattern"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        const int w = static_cast<int>(std::ceil(width() * ratio));
        const int h = static_cast<int>(std::ceil(height() * ratio));
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4 | (y >> 8)) & 0xFF);
        }
        image.setDevicePixelRatio(ratio);
        QPainter(this).drawImage(QPointF(0, 0), image);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PatternWindow window;
    window.show();
    return app.exec();
}
