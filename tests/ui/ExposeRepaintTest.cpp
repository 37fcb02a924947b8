// The Wayland pick window's frame after an expose: one pixel repainted when the window is
// exposed again at the size it had, nothing more when the expose comes with a new size (the
// widget repaints itself then, and a second frame would cost a second full-size buffer).
#include "ExposeRepaint.hpp"

#include <QExposeEvent>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using lumidrop::ExposeRepaint;

namespace {

class PaintLog : public QWidget {
public:
    QList<QRegion> paints;

protected:
    void paintEvent(QPaintEvent* event) override { paints.append(event->region()); }
};

// Holds back the exposes the platform sends by itself, so that the test's own are the only
// ones, as on Wayland, where an expose follows each configure.
class ExposeBlock : public QObject {
public:
    bool on = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return on && event->type() == QEvent::Expose;
    }
};

} // namespace

class ExposeRepaintTest : public QObject {
    Q_OBJECT
private slots:
    void repaintsOnePixelOnlyWhenExposedAgainAtTheSameSize();
};

void ExposeRepaintTest::repaintsOnePixelOnlyWhenExposedAgainAtTheSameSize() {
    PaintLog widget;
    new ExposeRepaint(&widget);
    widget.resize(1, 1);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QWindow* window = widget.windowHandle();
    // Filters installed later see the events first.
    ExposeBlock block;
    window->installEventFilter(&block);
    const QRegion onePixel(0, 0, 1, 1);
    // Only what the filter paints while the expose is delivered counts.
    auto expose = [&] {
        QCoreApplication::processEvents();
        widget.paints.clear();
        QExposeEvent event(QRect(QPoint(0, 0), window->size()));
        QCoreApplication::sendEvent(window, &event);
        return widget.paints.contains(onePixel);
    };

    QVERIFY2(expose(), "exposed again at its size");
    QVERIFY2(expose(), "and once more");
    block.on = true;
    widget.resize(640, 360);
    QTRY_COMPARE(window->size(), QSize(640, 360));
    QCoreApplication::processEvents();
    block.on = false;
    QVERIFY2(!expose(), "exposed at a new size");
    QVERIFY2(expose(), "exposed again at the new size");
}

QTEST_MAIN(ExposeRepaintTest)
#include "ExposeRepaintTest.moc"
