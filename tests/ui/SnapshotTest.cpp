// The snapshot's pixel accessor: colours as Colour, and reads outside it refused by name.
#include "Snapshot.hpp"
#include "PixelIndexError.hpp"

#include <QtTest>

using lumidrop::PixelIndexError;
using lumidrop::Snapshot;

// Checks pixel reads on small images with known colours: the channel order, the widening of 16-bit
// colours, the refusal of indexes outside the image, and the sharing of one buffer between copies.
// No test needs a window, so it runs without a GUI application.
class SnapshotTest : public QObject {
    Q_OBJECT
private slots:
    void readsChannelsIntoTColor();
    void widensShallowChannels();
    void refusesPixelsOutside_data();
    void refusesPixelsOutside();
    void copiesShareOneBuffer();
};

void SnapshotTest::readsChannelsIntoTColor() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The last pixel of a 3 x 2 image: with column and row swapped, 2 would be no valid row.
    image.setPixel(2, 1, qRgb(0x12, 0x34, 0x56));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const Snapshot snapshot(image);
    // Red sits in the low byte and blue in the high one, so channels 12, 34, 56 read as 563412.
    QCOMPARE(snapshot.pixel(2, 1), 0x563412u);
    QCOMPARE(snapshot.pixel(0, 0), 0x0000FFu);
    QCOMPARE(snapshot.pixel(1, 0), 0u);
}

// A 16-bit display: full-scale five and six bit channels read as 255.
void SnapshotTest::widensShallowChannels() {
    QImage image(1, 1, QImage::Format_RGB16);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    QCOMPARE(Snapshot(image).pixel(0, 0), 0xFFFFFFu);
}

void SnapshotTest::refusesPixelsOutside_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    QTest::newRow("column past the right") << 4 << 1 << "Invalid horizontal pixel index 4";
    QTest::newRow("column left of 0") << -1 << 1 << "Invalid horizontal pixel index -1";
    QTest::newRow("row past the bottom") << 1 << 3 << "Invalid vertical pixel index 3";
    QTest::newRow("row above 0") << 0 << -7 << "Invalid vertical pixel index -7";
    QTest::newRow("both out: column first") << 9 << 9 << "Invalid horizontal pixel index 9";
}

void SnapshotTest::refusesPixelsOutside() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, message);
    // Valid columns are 0 to 3 and rows 0 to 2, so 4 and 3 in the data are the first ones past the
    // edge.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    const Snapshot snapshot(image);
    QVERIFY(!snapshot.contains(column, row));
    try {
        snapshot.pixel(column, row);
        QFAIL("no failure");
    } catch (const PixelIndexError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QCOMPARE(snapshot.pixel(3, 2), 0xFFFFFFu);
}

void SnapshotTest::copiesShareOneBuffer() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::green);
    const Snapshot first(image);
    const Snapshot second = first;
    second.pixel(1, 1);
    // constBits() never detaches an image, whereas bits() would copy shared data and make the
    // addresses differ by itself.
    QCOMPARE(second.image().constBits(), image.constBits());
    QCOMPARE(first.image().constBits(), image.constBits());
}

QTEST_GUILESS_MAIN(SnapshotTest)
#include "SnapshotTest.moc"
