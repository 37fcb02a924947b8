// The verdict on a Wayland pick window's size, judged at the expose after each configure that
// follows its first frame: the screen's size covers; the first frame's size, left so by a
// compositor that maps the window where that frame fits, calls for a window of the screen's
// size from the start; any other size is the compositor's refusal. A configure before the
// first frame (sway's, which grants the full screen only at the map) and an expose that
// answers no configure judge nothing.
#include "OutputCoverage.hpp"

#include <QExposeEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using lumidrop::OutputCoverage;
using Verdict = OutputCoverage::Verdict;

namespace {

const QSize kScreen(1280, 1024);

// Holds back the exposes and state changes the platform sends by itself, so that the test's own
// are the only ones, as on Wayland, where they follow each configure.
class PlatformBlock : public QObject {
public:
    bool on = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return on &&
               (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange);
    }
};

} // namespace

class OutputCoverageTest : public QObject {
    Q_OBJECT
private slots:
    void judgesTheConfiguresAfterTheFirstFrame_data();
    void judgesTheConfiguresAfterTheFirstFrame();
    void aGrantedFullScreenCovers_data();
    void aGrantedFullScreenCovers();
};

// The compositor that grants the full screen places the window over the output itself, at a
// size Qt may report in other units than its screen's (mutter at scale 2: 1280x1024 on a
// screen Qt calls 2560x2048); without the grant only the size tells.
void OutputCoverageTest::aGrantedFullScreenCovers_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("firstFrame");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("granted, half the screen's size")
        << QSize(1280, 1024) << QSize(1280, 1024) << QSize(2560, 2048) << true << Verdict::Covers;
    QTest::newRow("granted, at the screen's size")
        << QSize(1280, 1024) << QSize(1, 1) << kScreen << true << Verdict::Covers;
    QTest::newRow("not granted, left at the first frame")
        << QSize(1, 1) << QSize(1, 1) << kScreen << false << Verdict::SizeLeftToClient;
    QTest::newRow("not granted, another size")
        << QSize(1280, 1024) << QSize(1280, 1024) << QSize(2560, 2048) << false
        << Verdict::SizeLeftToClient;
    QTest::newRow("not granted, tiled")
        << QSize(640, 1024) << QSize(1, 1) << kScreen << false << Verdict::OtherSize;
    QTest::newRow("not granted, the screen's size")
        << kScreen << QSize(1, 1) << kScreen << false << Verdict::Covers;
}

void OutputCoverageTest::aGrantedFullScreenCovers() {
    QFETCH(QSize, size);
    QFETCH(QSize, firstFrame);
    QFETCH(QSize, screen);
    QFETCH(bool, granted);
    QFETCH(Verdict, verdict);
    QCOMPARE(OutputCoverage::verdict(size, firstFrame, screen, granted), verdict);
}

void OutputCoverageTest::judgesTheConfiguresAfterTheFirstFrame_data() {
    // Steps: "expose WxH" exposes the window at that size, "configure" reports the states of
    // a configure, as Qt does before the expose that answers it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<Verdict>>("verdicts");
    QTest::newRow("sized to the screen at the map")
        << QStringList{"configure", "expose 1x1", "configure", "expose 1280x1024"}
        << QList<Verdict>{Verdict::Covers};
    QTest::newRow("size left to the client after the map")
        << QStringList{"configure", "expose 1x1", "configure", "expose 1x1"}
        << QList<Verdict>{Verdict::SizeLeftToClient};
    QTest::newRow("a configure before the first frame")
        << QStringList{"configure", "expose 1x1"} << QList<Verdict>{};
    QTest::newRow("an expose that answers no configure")
        << QStringList{"configure", "expose 1x1", "expose 1x1", "expose 1x1"} << QList<Verdict>{};
    QTest::newRow("each configure once")
        << QStringList{"expose 1x1",       "configure", "expose 1280x1024",
                       "expose 1280x1024", "configure", "expose 1280x1024"}
        << QList<Verdict>{Verdict::Covers, Verdict::Covers};
    QTest::newRow("tiled instead") << QStringList{"expose 1x1", "configure", "expose 640x1024"}
                                   << QList<Verdict>{Verdict::OtherSize};
    QTest::newRow("full screen taken away later")
        << QStringList{"expose 1x1", "configure", "expose 1280x1024", "configure", "expose 1x1"}
        << QList<Verdict>{Verdict::Covers, Verdict::SizeLeftToClient};
    QTest::newRow("first frame at the screen's size, left so")
        << QStringList{"configure", "expose 1280x1024", "configure", "expose 1280x1024"}
        << QList<Verdict>{Verdict::Covers};
    QTest::newRow("first frame at the screen's size, then another")
        << QStringList{"expose 1280x1024", "configure", "expose 1280x900"}
        << QList<Verdict>{Verdict::OtherSize};
}

void OutputCoverageTest::judgesTheConfiguresAfterTheFirstFrame() {
    QFETCH(QStringList, steps);
    QFETCH(QList<Verdict>, verdicts);
    QWidget widget;
    auto* coverage = new OutputCoverage(&widget, kScreen);
    QList<Verdict> judged;
    connect(coverage, &OutputCoverage::judged, this, [&](Verdict verdict) { judged << verdict; });
    // Shown at once for the window to exist; the first frame is the test's first expose.
    PlatformBlock block;
    block.on = true;
    widget.installEventFilter(&block);
    widget.resize(1, 1);
    widget.show();
    QWindow* window = widget.windowHandle();
    QVERIFY(window);
    window->installEventFilter(&block);
    QTRY_VERIFY(window->isExposed());

    for (const QString& step : steps) {
        if (step == QLatin1String("configure")) {
            QWindowStateChangeEvent event(Qt::WindowNoState);
            block.on = false;
            QCoreApplication::sendEvent(window, &event);
            block.on = true;
            continue;
        }
        const QStringList size = step.section(u' ', 1).split(u'x');
        const QSize wanted(size[0].toInt(), size[1].toInt());
        widget.resize(wanted);
        QTRY_COMPARE(window->size(), wanted);
        QCoreApplication::processEvents();
        QExposeEvent event(QRect(QPoint(0, 0), wanted));
        block.on = false;
        QCoreApplication::sendEvent(window, &event);
        block.on = true;
    }
    QCOMPARE(judged, verdicts);
}

QTEST_MAIN(OutputCoverageTest)
#include "OutputCoverageTest.moc"
