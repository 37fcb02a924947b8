#include "Swatch.hpp"

#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

using namespace lumidrop;

namespace {

const QRgb kBrush = qRgb(0x20, 0x80, 0xE0);
const QRgb kBlack = qRgb(0, 0, 0);

// Inside the rounded rectangle from (1, 1) to (25, 24), right and bottom exclusive: a
// 5 x 5 corner ellipse takes exactly the corner pixel off each corner.
bool inShape(int x, int y) {
    if (x < 1 || x > 24 || y < 1 || y > 23)
        return false;
    return !((x == 1 || x == 24) && (y == 1 || y == 23));
}

// Where the 2-pixel pen may draw: the outer two rows and columns of the control, and a little
// further in where it follows the corner arcs.
bool inPenBand(int x, int y) {
    const bool corner = (x <= 3 || x >= 21) && (y <= 3 || y >= 20);
    return corner || x <= 1 || x >= 23 || y <= 1 || y >= 22;
}

} // namespace

class SwatchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paintsTheRoundedRectangleInItsBrushColour();
    void outlinesWithADottedBlackPenInsideTheControl();
    void showsItsHintAsTooltip();

private:
    QImage grab() const { return swatch_->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRgb Background() const { return swatch_->palette().color(swatch_->backgroundRole()).rgb(); }

    QWidget* window_ = nullptr;
    Swatch* swatch_ = nullptr;
};

void SwatchTest::init() {
    window_ = new QWidget;
    window_->resize(60, 60);
    swatch_ = new Swatch(window_);
    swatch_->setGeometry(8, 8, 25, 24);
    swatch_->setBrushColor(rgbToColour(0x20, 0x80, 0xE0));
}

void SwatchTest::cleanup() {
    delete window_;
    window_ = nullptr;
    swatch_ = nullptr;
}

void SwatchTest::paintsTheRoundedRectangleInItsBrushColour() {
    swatch_->setPenStyle(PenStyle::psClear);
    const QImage image = grab();
    QCOMPARE(image.size(), QSize(25, 24));
    const QRgb background = Background();
    QVERIFY(background != kBrush && background != kBlack);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = inShape(x, y) ? kBrush : background;
            QVERIFY2(image.pixel(x, y) == expected,
                     qPrintable(QStringLiteral("pixel (%1, %2) is %3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(image.pixel(x, y), 6, 16, QLatin1Char('0'))));
        }
    }
}

void SwatchTest::outlinesWithADottedBlackPenInsideTheControl() {
    swatch_->setPenStyle(PenStyle::psDot);
    const QImage image = grab();
    const QRgb background = Background();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const QString at = QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
            if (pixel == kBlack)
                QVERIFY2(inPenBand(x, y), qPrintable(at + QStringLiteral(" is black")));
            else // between the dots the shape shows as it does without the outline
                QVERIFY2(pixel == (inShape(x, y) ? kBrush : background), qPrintable(at));
        }
    }

    // Along each straight side, clear of the corners, the pen is two pixels thick, and it
    // is dotted: it has both dots and gaps. Pairs: (outer, inner) pixel of each side.
    struct Side {
        const char* name;
        QPoint outer;
        QPoint inner;
        QPoint step;
        int length;
    };
    const Side sides[] = {{"top", {4, 0}, {4, 1}, {1, 0}, 17},
                          {"bottom", {4, 23}, {4, 22}, {1, 0}, 17},
                          {"left", {0, 4}, {1, 4}, {0, 1}, 16},
                          {"right", {24, 4}, {23, 4}, {0, 1}, 16}};
    for (const Side& side : sides) {
        int dots = 0;
        for (int i = 0; i < side.length; ++i) {
            const QPoint outer = side.outer + side.step * i;
            const QPoint inner = side.inner + side.step * i;
            const bool black = image.pixel(outer) == kBlack;
            QVERIFY2(black == (image.pixel(inner) == kBlack),
                     qPrintable(QStringLiteral("%1 side: pen one pixel thick at (%2, %3)")
                                    .arg(QLatin1String(side.name))
                                    .arg(outer.x())
                                    .arg(outer.y())));
            dots += black ? 1 : 0;
        }
        QVERIFY2(dots > 0 && dots < side.length, side.name);
    }
}

void SwatchTest::showsItsHintAsTooltip() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    swatch_->setHint(QStringLiteral("#2080E0"));
    QHelpEvent help(QEvent::ToolTip, QPoint(12, 12), swatch_->mapToGlobal(QPoint(12, 12)));
    QApplication::sendEvent(swatch_, &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("#2080E0"));
}

QTEST_MAIN(SwatchTest)
#include "SwatchTest.moc"
