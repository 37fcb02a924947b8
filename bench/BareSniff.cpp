// Floors for the sniff, driven from outside by sniff_bench like Lumidrop itself: a window with
// one button; a click captures the primary screen and shows it in a frameless full-screen
// window, and a mouse-button release on that window removes it. Nothing of Lumidrop's.
// Usage: bare_sniff MODE X Y, MODE one of
//   grab-new   QScreen::grabWindow, a new window each sniff (what Qt gives by itself)
//   shm-new    MIT-SHM into one segment kept for the whole run, wrapped as the image without a
//              copy, a new window each sniff
//   shm-same   the same capture, one window hidden between sniffs and shown again
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class Cover : public QWidget {
public:
    explicit Cover(bool keep)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          keep_(keep) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (!keep)
            setAttribute(Qt::WA_DeleteOnClose);
    }
    void Show(QImage image, const QRect& geometry) {
        image_ = std::move(image);
        setGeometry(geometry);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(QPointF(0, 0), image_); }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (keep_)
            hide();
        else
            close();
    }

private:
    bool keep_;
    QImage image_;
};

// One MIT-SHM segment for the whole run, the root's pixels copied into it at each capture.
class ShmGrabber {
public:
    explicit ShmGrabber(QSize size) : size_(size) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::size_t bytes = std::size_t(size.width()) * size.height() * 4;
        id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        data_ = static_cast<uchar*>(shmat(id_, nullptr, 0));
        segment_ = xcb_generate_id(connection_);
        std::free(
            xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment_, id_, 0)));
        shmctl(id_, IPC_RMID, nullptr);
    }
    QImage grab(QPoint origin) {
        std::free(xcb_shm_get_image_reply(
            connection_,
            xcb_shm_get_image(connection_, root_, static_cast<int16_t>(origin.x()),
                              static_cast<int16_t>(origin.y()), uint16_t(size_.width()),
                              uint16_t(size_.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_,
                              0),
            nullptr));
        return QImage(data_, size_.width(), size_.height(), size_.width() * 4,
                      QImage::Format_RGB32);
    }

private:
    QSize size_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    int id_ = -1;
    uchar* data_ = nullptr;
    xcb_shm_seg_t segment_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_sniff grab-new|shm-new|shm-same X Y\n");
        return 2;
    }
    const QString mode = QString::fromLatin1(argv[1]);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize device = screen->size() * screen->devicePixelRatio();
    std::unique_ptr<ShmGrabber> shm;
    if (mode != QLatin1String("grab-new"))
        shm = std::make_unique<ShmGrabber>(device);
    std::unique_ptr<Cover> kept;
    if (mode == QLatin1String("shm-same"))
        kept = std::make_unique<Cover>(true);

    QWidget window;
    window.setWindowTitle(QStringLiteral("bare_sniff %1").arg(mode));
    window.setFixedSize(200, 60);
    window.move(std::atoi(argv[2]), std::atoi(argv[3]));
    auto* button = new QPushButton(QStringLiteral("Sniff"), &window);
    button->setGeometry(0, 0, 200, 60);
    QObject::connect(button, &QPushButton::clicked, [&] {
        QImage image =
            shm ? shm->grab(screen->geometry().topLeft()) : screen->grabWindow(0).toImage();
        image.setDevicePixelRatio(screen->devicePixelRatio());
        Cover* cover = kept ? kept.get() : new Cover(false);
        cover->Show(std::move(image), screen->geometry());
    });
    window.show();
    return app.exec();
}
