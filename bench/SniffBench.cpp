// Lumidrop's sniff under a running X server, as a person would trigger it: the time from the
// click on Sniff to the pick window on screen, the cost of one pointer move against a full
// repaint, and the memory a sniff takes. Prints figures; never fails on them.
#include "BenchSupport.hpp"

#include "ui/LumidropApplication.hpp"
#include "ui/QtScreenCapture.hpp"
#include "ui/TFrmMain.hpp"
#include "ui/TPickForm.hpp"

#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>

using lumidrop::TFrmMain;
using lumidrop::TPickForm;

namespace {

// Notices the pick window's first paint.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<TPickForm*>(receiver) != nullptr)
            painted = true;
        return false;
    }
    bool painted = false;
};

// Clicks Sniff; `during` runs once the pick window is painted and on screen, given the time
// from the click to then. The sniff is ended afterwards.
void Sniff(TFrmMain& frm, PaintWatch& watch,
           const std::function<void(TPickForm&, double)>& during) {
    watch.painted = false;
    double start = 0;
    std::function<void()> poll = [&] {
        if (!watch.painted || frm.PickForm == nullptr) {
            QTimer::singleShot(0, poll);
            return;
        }
        bench::XRoundTrip();
        const double shown = bench::NowMs() - start;
        during(*frm.PickForm, shown);
        frm.PickForm->reject();
    };
    QTimer::singleShot(0, poll);
    start = bench::NowMs();
    frm.BtnPick->click();
}

// The program's own capture, with the resident size just after it.
class MeasuredCapture : public lumidrop::QtScreenCapture {
public:
    QImage Grab(QScreen& screen) override {
        QImage image = QtScreenCapture::Grab(screen);
        afterGrab = bench::RssBytes();
        return image;
    }
    long long afterGrab = 0;
};

void Move(TPickForm& form, QPointF devicePixel) {
    const QPointF local = devicePixel / form.devicePixelRatio();
    QMouseEvent move(QEvent::MouseMove, local, local, local + QPointF(form.geometry().topLeft()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &move);
}

// Paints what is pending and waits for the server to show it.
void Flush(TPickForm& form) {
    QCoreApplication::sendPostedEvents(&form, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(form.windowHandle(), QEvent::UpdateRequest);
    bench::XRoundTrip();
}

} // namespace

int main(int argc, char** argv) {
    bench::ExactHeap();
    lumidrop::LumidropApplication app(argc, argv);
    TFrmMain frm;
    auto capture = std::make_unique<MeasuredCapture>();
    MeasuredCapture* measured = capture.get();
    frm.SetScreenCapture(std::move(capture));
    frm.show();
    PaintWatch watch;
    app.installEventFilter(&watch);
    const QSize screen = QGuiApplication::primaryScreen()->size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    QCoreApplication::processEvents();

    // (a) click to painted, after two sniffs that warm caches up.
    std::vector<double> shown;
    for (int i = 0; i < 12; ++i)
        Sniff(frm, watch, [&](TPickForm&, double ms) {
            if (i >= 2)
                shown.push_back(ms);
        });

    // (b) one pointer move (preview moved, repainted, on screen) against a full repaint.
    std::vector<double> moves;
    std::vector<double> full;
    Sniff(frm, watch, [&](TPickForm& form, double) {
        const int w = screen.width();
        const int h = screen.height();
        for (int i = 0; i < 3000; ++i) {
            // A pointer wandering a few pixels at a time, across the flip lines too.
            const QPointF p((i * 3) % w, (h / 4) + (i * 7) % (h / 2));
            const double t = bench::NowMs();
            Move(form, p);
            Flush(form);
            moves.push_back(bench::NowMs() - t);
        }
        for (int i = 0; i < 60; ++i) {
            const double t = bench::NowMs();
            form.update();
            Flush(form);
            full.push_back(bench::NowMs() - t);
        }
    });

    // (c) memory: the peak while a sniff runs, above what the program held before it.
    bench::TrimHeap();
    const long long before = bench::RssBytes();
    long long during = 0;
    bench::PeakSampler sampler;
    Sniff(frm, watch, [&](TPickForm& form, double) {
        for (int i = 0; i < 200; ++i) {
            Move(form, QPointF(100 + i, 100 + i));
            Flush(form);
        }
        during = bench::RssBytes();
    });
    const long long peak = sampler.Stop();
    const long long after = bench::RssBytes();

    std::vector<double> trips;
    for (int i = 0; i < 1000; ++i) {
        const double t = bench::NowMs();
        bench::XRoundTrip();
        trips.push_back(bench::NowMs() - t);
    }

    std::printf("lumidrop_sniff screen=%dx%d\n", screen.width(), screen.height());
    std::printf("  click_to_painted_ms=%.2f\n", bench::Median(shown));
    std::printf("  move_ms=%.4f full_repaint_ms=%.3f move_over_full=%.4f (each with an X round "
                "trip of %.4f ms)\n",
                bench::Median(moves), bench::Median(full),
                bench::Median(moves) / bench::Median(full), bench::Median(trips));
    std::printf("  peak_snapshots=%.3f after_capture_snapshots=%.3f while_shown_snapshots=%.3f "
                "after_sniff_snapshots=%.3f\n",
                bench::Snapshots(peak - before, screen),
                bench::Snapshots(measured->afterGrab - before, screen),
                bench::Snapshots(during - before, screen),
                bench::Snapshots(after - before, screen));
    return 0;
}
