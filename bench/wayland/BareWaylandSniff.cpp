// The floor for the Wayland sniff on a wlroots desktop: a button that copies the output with
// the screen copy protocol and shows the picture full screen, one to one; a click closes it.
#include "ui/WaylandOutputCopy.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPushButton button(QStringLiteral("Sniff"));
    button.setWindowTitle(QStringLiteral("bare sniff"));
    button.setFixedSize(160, 60);
    QObject::connect(&button, &QPushButton::clicked, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        QImage image = lumidrop::CopyWaylandOutput(screen->name(), std::chrono::seconds(2));
        image.setDevicePixelRatio(static_cast<qreal>(image.width()) / screen->geometry().width());
        auto* frozen = new Frozen(std::move(image));
        frozen->showFullScreen();
    });
    button.show();
    return app.exec();
}
