// Floors for the sniff, driven from outside by sniff_bench like Lumidrop itself: a window with
// one button; a click captures the primary screen and shows it in a frameless full-screen
// window, and a mouse-button release on that window removes it. Nothing of Lumidrop's.
// Usage: bare_sniff MODE X Y, MODE one of
//   grab-new   QScreen::grabWindow, a new window each sniff (what Qt gives by itself)
//   shm-new    MIT-SHM into a new memfd segment each sniff, as Lumidrop captures, made a pixmap
//              in the server and set as the background of a new window each sniff: the map
//              itself shows the picture, and the program never draws
//   shm-same   MIT-SHM into one segment kept for the whole run, one window hidden between
//              sniffs and shown again
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <sys/mman.h>
#include <unistd.h>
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

// The fresh segment as the background of a bare window: mapping it shows the picture, with no
// backing store of the client's to fill and send. Removed, with its segment, by a button release.
class SegmentCover : public QWindow {
public:
    SegmentCover(xcb_connection_t* connection, xcb_window_t root, xcb_shm_seg_t segment,
                 uchar* data, std::size_t bytes, QSize size)
        : connection_(connection), segment_(segment), data_(data), bytes_(bytes) {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        const uint8_t depth = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root_depth;
        pixmap_ = xcb_generate_id(connection);
        xcb_shm_create_pixmap(connection, pixmap_, root, uint16_t(size.width()),
                              uint16_t(size.height()), depth, segment, 0);
        create();
        const uint32_t background = pixmap_;
        xcb_change_window_attributes(connection, xcb_window_t(winId()), XCB_CW_BACK_PIXMAP,
                                     &background);
    }
    ~SegmentCover() override {
        destroy();
        xcb_free_pixmap(connection_, pixmap_);
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        munmap(data_, bytes_);
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { deleteLater(); }

private:
    xcb_connection_t* connection_;
    xcb_shm_seg_t segment_;
    uchar* data_;
    std::size_t bytes_;
    xcb_pixmap_t pixmap_ = 0;
};

// MIT-SHM captures of the root. Fresh: a new memfd segment for each capture, so that the server
// writes into pages it has never touched, as Lumidrop's capture does; the window it becomes the
// background of lets it go. Kept: one segment for the whole run, the root's pixels copied into
// it at each capture.
class ShmGrabber {
public:
    ShmGrabber(QSize size, bool fresh)
        : size_(size), bytes_(std::size_t(size.width()) * size.height() * 4), fresh_(fresh) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        if (!fresh_)
            kept_ = attach();
    }
    // A capture into a new segment, shown as the background of a new window.
    void show(QPoint origin, const QRect& geometry) {
        Segment* segment = attach();
        getImage(origin, segment->id);
        auto* cover =
            new SegmentCover(connection_, root_, segment->id, segment->data, segment->bytes, size_);
        delete segment;
        cover->setGeometry(geometry);
        cover->show();
    }
    // A capture into the segment kept for the run, wrapped as the image without a copy.
    QImage grab(QPoint origin) {
        getImage(origin, kept_->id);
        return QImage(kept_->data, size_.width(), size_.height(), size_.width() * 4,
                      QImage::Format_RGB32);
    }

private:
    struct Segment {
        xcb_connection_t* connection;
        xcb_shm_seg_t id;
        uchar* data;
        std::size_t bytes;
    };

    void getImage(QPoint origin, xcb_shm_seg_t segment) {
        std::free(xcb_shm_get_image_reply(
            connection_,
            xcb_shm_get_image(connection_, root_, static_cast<int16_t>(origin.x()),
                              static_cast<int16_t>(origin.y()), uint16_t(size_.width()),
                              uint16_t(size_.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
            nullptr));
    }
    Segment* attach() {
        const int fd = memfd_create("bare-sniff-snapshot", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes_)) != 0)
            std::abort();
        void* data = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED)
            std::abort();
        auto* segment = new Segment{connection_, xcb_generate_id(connection_),
                                    static_cast<uchar*>(data), bytes_};
        // xcb closes the descriptor once it is sent.
        std::free(xcb_request_check(connection_,
                                    xcb_shm_attach_fd_checked(connection_, segment->id, fd, 0)));
        return segment;
    }

    QSize size_;
    std::size_t bytes_;
    bool fresh_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    Segment* kept_ = nullptr;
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
        shm = std::make_unique<ShmGrabber>(device, mode == QLatin1String("shm-new"));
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
        if (mode == QLatin1String("shm-new")) {
            shm->show(screen->geometry().topLeft(), screen->geometry());
            return;
        }
        QImage image =
            shm ? shm->grab(screen->geometry().topLeft()) : screen->grabWindow(0).toImage();
        image.setDevicePixelRatio(screen->devicePixelRatio());
        Cover* cover = kept ? kept.get() : new Cover(false);
        cover->Show(std::move(image), screen->geometry());
    });
    window.show();
    return app.exec();
}
