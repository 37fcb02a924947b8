// The same work as a sniff with nothing of Lumidrop's: grab the primary screen, show a new
// frameless full-screen window painted with it. The yardstick for the sniff's figures, and the
// bare capture times (QScreen::grabWindow and, where the server has it, XShmGetImage).
#include "BenchSupport.hpp"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <functional>

namespace {

// Times a whole capture-and-show cycle inside one process, and separately the capture alone by two
// routes. OneSniff builds a Cover from a grabbed image and turns the event loop until paintEvent
// raises a flag, the only state the two share. main runs the timed loops first, then trims the
// heap and repeats a single sniff under a memory sampler, so that the peak is read against a
// baseline taken just before it.
class Cover : public QWidget {
public:
    explicit Cover(QImage image)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          image_(std::move(image)) {
        // Tells Qt that paintEvent fills every pixel, so the background is not erased first within
        // the timed work.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(QPointF(0, 0), image_);
        painted = true;
    }

private:
    QImage image_;
};

// Grab, show, wait until painted and on screen; returns the milliseconds taken.
double OneSniff(QScreen* screen, const std::function<void()>& whileShown = {}) {
    const double start = bench::NowMs();
    Cover cover(screen->grabWindow(0).toImage());
    cover.setGeometry(screen->geometry());
    cover.show();
    while (!cover.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The flag only says that painting has run. One more turn handles what is still queued, and
    // the round trip makes the clock stop after the server has dealt with the pixels.
    QCoreApplication::processEvents();
    bench::XRoundTrip();
    const double ms = bench::NowMs() - start;
    // Called after the time is taken but while cover still holds its image, so a memory reading
    // made here includes the snapshot.
    if (whileShown)
        whileShown();
    return ms;
}

// Median of the captures into one reused segment, over an Xlib connection apart from Qt's; -1
// without a display or MIT-SHM.
double XShmGrabMs(QSize size, int rounds) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !XShmQueryExtension(display))
        return -1;
    const int screen = DefaultScreen(display);
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
                                    nullptr, &segment, static_cast<unsigned>(size.width()),
                                    static_cast<unsigned>(size.height()));
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
               IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double t = bench::NowMs();
        // This call waits for the server's reply, so the interval spans the whole copy.
        XShmGetImage(display, RootWindow(display, screen), image, 0, 0, AllPlanes);
        times.push_back(bench::NowMs() - t);
    }
    XShmDetach(display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XCloseDisplay(display);
    return bench::Median(times);
}

} // namespace

int main(int argc, char** argv) {
    // Needed before the first snapshot: at 1920x1080 one takes 8294400 bytes, above the 1 MiB
    // threshold, and so gets a mapping of its own.
    bench::ExactHeap();
    QApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen->size() * screen->devicePixelRatio();

    std::vector<double> grabs;
    for (int i = 0; i < 12; ++i) {
        const double t = bench::NowMs();
        const QImage image = screen->grabWindow(0).toImage();
        grabs.push_back(bench::NowMs() - t);
    }

    std::vector<double> shown;
    for (int i = 0; i < 12; ++i) {
        const double ms = OneSniff(screen);
        // Two warm-up sniffs are left out, so the median is over ten.
        if (i >= 2)
            shown.push_back(ms);
    }

    bench::TrimHeap();
    const long long before = bench::RssBytes();
    long long during = 0;
    bench::PeakSampler sampler;
    OneSniff(screen, [&] { during = bench::RssBytes(); });
    const long long peak = sampler.Stop();

    std::printf("bare_sniff screen=%dx%d\n", size.width(), size.height());
    std::printf("  grabWindow_ms=%.2f xshm_get_image_ms=%.2f\n", bench::Median(grabs),
                XShmGrabMs(size, 12));
    std::printf("  click_to_painted_ms=%.2f\n", bench::Median(shown));
    std::printf("  peak_snapshots=%.3f while_shown_snapshots=%.3f\n",
                bench::Snapshots(peak - before, size), bench::Snapshots(during - before, size));
    return 0;
}
