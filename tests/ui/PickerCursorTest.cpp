/*
 * Checks the program's picture files and the code that reads them against fixed header values,
 * known pixels and deliberately damaged copies. Bytes come in through readAll, are inspected with
 * Peek or altered with Poke, and then go to parseCursorFile or parseBitmapFile, in the damage
 * tests through ExactBytes so that a read past the end is noticed. Rows of the damage tables
 * change a single field and say whether the reader must still accept the file. The fixed offsets
 * fit just the 4286-byte cursor and the 1078-byte bitmap. Several files hold the same picture and
 * are compared pixel for pixel, so they have to be changed together.
 */
#include "PickerCursor.hpp"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <vector>

using namespace lumidrop;

namespace {

// A file that cannot be opened yields an empty array, which the callers notice as a wrong length
// or as data that does not parse. Paths starting with ":/" are Qt resources, others are files on
// disk.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A copy in a buffer of exactly its length, so that AddressSanitizer reports any read past the
// end (a QByteArray keeps a terminator and spare room behind its data).
class ExactBytes {
public:
    // Copies the first `length` bytes; `length` must not exceed the size of the source.
    ExactBytes(const QByteArray& from, qsizetype length)
        : buffer_(from.constData(), from.constData() + length) {}
    // The view shares the buffer without copying, so it is valid only while this object lives. A
    // temporary ExactBytes may therefore be used within one full expression but its view must not
    // be kept.
    QByteArray View() const {
        return QByteArray::fromRawData(buffer_.data(), static_cast<qsizetype>(buffer_.size()));
    }

private:
    std::vector<char> buffer_;
};

// Reads an unsigned little-endian number. The 64-bit result keeps 0xFFFFFFFF positive; any width
// other than 1 or 2 reads four bytes. There is no bounds check, so the caller has to know the
// length.
qint64 Peek(const QByteArray& b, int at, int width) {
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    switch (width) {
    case 1:
        return p[0];
    case 2:
        return qFromLittleEndian<quint16>(p);
    default:
        return qFromLittleEndian<quint32>(p);
    }
}

// The inverse of Peek, lowest byte first: 300 in two bytes becomes 2C 01. Writing through a
// non-const QByteArray detaches it, so other copies of the file keep their bytes.
void Poke(QByteArray& b, int at, int width, qint64 value) {
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the cursor file keeps its parts.
constexpr int kCursorPixels = 62;
// The pixels start after the 6-byte header, one 16-byte entry and the 40-byte info header, 62 in
// all. The mask follows 32 * 32 * 4 = 4096 bytes later, and its 32 rows of 4 bytes end at 4286,
// the length of the file.
constexpr int kCursorMask = 4158;

bool cursorMaskBit(const QByteArray& file, int x, int y) {
    const int row = 31 - y; // bottom row first
    // The leftmost pixel of a byte is its highest bit. Pixel (2, 29) is in row 2 of the file, so
    // byte 4158 + 8 = 4166, bit 0x20.
    return (static_cast<uchar>(file[kCursorMask + row * 4 + x / 8]) & (0x80 >> (x % 8))) != 0;
}

// Alpha is the fourth byte of a pixel, and rows run bottom up here too: pixel (0, 0) has its alpha
// at 62 + 31 * 32 * 4 + 3 = 4033.
uchar cursorAlphaByte(const QByteArray& file, int x, int y) {
    return static_cast<uchar>(file[kCursorPixels + ((31 - y) * 32 + x) * 4 + 3]);
}

// Right and bottom are inclusive, as QRect defines them, and the area has to lie within the image.
// An empty area gives false.
bool anyPixel(const QImage& image, QRect area, const std::function<bool(QRgb)>& test) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}

bool translucent(QRgb p) {
    return qAlpha(p) > 0 && qAlpha(p) < 255;
}

} // namespace

// The class keeps no state: the tests read their files afresh, so bytes altered in one cannot
// reach another.
class PickerCursorTest : public QObject {
    Q_OBJECT

private slots:
    void embeddedCursorHeader_data();
    void embeddedCursorHeader();
    void parsesEmbeddedCursor();
    void loadsCursorWithHotspot();
    void andMask();
    void corruptCursor_data();
    void corruptCursor();
    void rejectsEveryTruncation_data();
    void rejectsEveryTruncation();
    void windowIcon();
    void sniffGlyph();
    void plainBitmapIsOpaque();
    void corruptBitmap_data();
    void corruptBitmap();
    void badge();
    void installedIcons_data();
    void installedIcons();
    void scalableIcon();
    void executableIcon();
};

// One row for each header field, as byte offset, width in bytes and value. Offsets 0 to 5 are the
// file header, 6 to 21 the directory entry and 22 to 61 the info header.
void PickerCursorTest::embeddedCursorHeader_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("value");
    QTest::addRow("reserved") << 0 << 2 << qint64(0);
    QTest::addRow("resource type") << 2 << 2 << qint64(2);
    QTest::addRow("image count") << 4 << 2 << qint64(1);
    QTest::addRow("width") << 6 << 1 << qint64(32);
    QTest::addRow("height") << 7 << 1 << qint64(32);
    QTest::addRow("colour count") << 8 << 1 << qint64(0);
    QTest::addRow("reserved byte") << 9 << 1 << qint64(0);
    // In a cursor these two fields hold the hotspot; in an icon offset 12 holds the bits per
    // pixel, which is how windowIcon reads it.
    QTest::addRow("hotspot x") << 10 << 2 << qint64(1);
    QTest::addRow("hotspot y") << 12 << 2 << qint64(30);
    // 40 bytes of info header, 4096 of pixels and 128 of mask.
    QTest::addRow("image size") << 14 << 4 << qint64(4264);
    QTest::addRow("image offset") << 18 << 4 << qint64(22);
    QTest::addRow("info header size") << 22 << 4 << qint64(40);
    QTest::addRow("bitmap width") << 26 << 4 << qint64(32);
    // Twice the visible height, because the 32 rows of the mask are counted along with the 32 rows
    // of colour.
    QTest::addRow("bitmap height") << 30 << 4 << qint64(64);
    QTest::addRow("planes") << 34 << 2 << qint64(1);
    QTest::addRow("bits per pixel") << 36 << 2 << qint64(32);
    QTest::addRow("compression") << 38 << 4 << qint64(0);
    // Pixels and mask together, 4096 + 128, without the header.
    QTest::addRow("bitmap image size") << 42 << 4 << qint64(4224);
    QTest::addRow("x resolution") << 46 << 4 << qint64(0);
    QTest::addRow("y resolution") << 50 << 4 << qint64(0);
    QTest::addRow("colours used") << 54 << 4 << qint64(0);
    QTest::addRow("colours important") << 58 << 4 << qint64(0);
}

void PickerCursorTest::embeddedCursorHeader() {
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(qint64, value);
    const QByteArray file = readAll(":/picker.cur");
    // Checked first, since Peek does not test its offset against the length.
    QCOMPARE(file.size(), 4286);
    QCOMPARE(Peek(file, offset, width), value);
}

void PickerCursorTest::parsesEmbeddedCursor() {
    const QByteArray file = readAll(":/picker.cur");
    const ExactBytes exact(file, file.size());
    const auto cursor = parseCursorFile(exact.View());
    QVERIFY(cursor);
    const QImage& image = cursor->image;
    QCOMPARE(image.size(), QSize(32, 32));
    // This format stores alpha unmultiplied, so the colour bytes need no conversion that could
    // round them.
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(cursor->hotspot, QPoint(1, 30));

    // Three corners must be empty. The fourth, at the bottom left, is left out because the tip
    // lies there, next to the hotspot (1, 30); the next check covers columns 0 to 3 and rows 28 to
    // 31.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(31, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
    QVERIFY2(anyPixel(image, QRect(0, 28, 4, 4), [](QRgb p) { return qAlpha(p) == 255; }),
             "no opaque pixel next to the hotspot");
    QVERIFY2(anyPixel(image, image.rect(), translucent), "no translucent shadow");

    // The mask says exactly which pixels are empty, for viewers that ignore alpha.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Both sides come from the raw file, not from the decoded image, so this tests the
            // picture itself and not the reader.
            QVERIFY2(cursorMaskBit(file, x, y) == (cursorAlphaByte(file, x, y) == 0),
                     qPrintable(QStringLiteral("mask at %1, %2").arg(x).arg(y)));
        }
    }
}

// Follows the cursor through to the QCursor the program gets: hotspot, size and transparency must
// survive the step to a pixmap.
void PickerCursorTest::loadsCursorWithHotspot() {
    const QCursor cursor = loadPickerCursor();
    QCOMPARE(cursor.hotSpot(), QPoint(1, 30));
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    QVERIFY(cursor.pixmap().hasAlphaChannel());
}

void PickerCursorTest::andMask() {
    const QByteArray file = readAll(":/picker.cur");
    // The loops below index by fixed offsets, so a file of another length must stop the test here.
    QVERIFY(file.size() == 4286);

    // Without any alpha the mask alone decides: clear bits are opaque, set bits empty.
    QByteArray noAlpha = file;
    // Visits the fourth byte of all 1024 pixels, from offset 65 on, and stops before the mask.
    for (int i = kCursorPixels + 3; i < kCursorMask; i += 4)
        noAlpha[i] = 0;
    const auto plain = parseCursorFile(noAlpha);
    QVERIFY(plain);
    for (int y = 0; y < 32; ++y) {
        // The expected value comes from the untouched file, whose mask is the same as in the copy.
        for (int x = 0; x < 32; ++x)
            QCOMPARE(qAlpha(plain->image.pixel(x, y)), cursorMaskBit(file, x, y) ? 0 : 255);
    }

    // A set bit clears a pixel even when its alpha says opaque.
    const int x = 2;
    const int y = 29;
    // The pixel has to be opaque to begin with, or finding it empty afterwards would show nothing
    // about the mask.
    QCOMPARE(cursorAlphaByte(file, x, y), 255);
    QByteArray masked = file;
    // Sets bit 0x20 of byte 4166 and keeps the seven other bits, which belong to neighbouring
    // pixels.
    masked[kCursorMask + (31 - y) * 4 + x / 8] = static_cast<char>(
        static_cast<uchar>(masked[kCursorMask + (31 - y) * 4 + x / 8]) | (0x80 >> (x % 8)));
    const auto cleared = parseCursorFile(masked);
    const auto original = parseCursorFile(file);
    QVERIFY(cleared && original);
    QCOMPARE(qAlpha(cleared->image.pixel(x, y)), 0);
    // The neighbour shares the mask byte, so a reader that cleared by whole bytes would fail here.
    QCOMPARE(cleared->image.pixel(x + 1, y), original->image.pixel(x + 1, y));
}

// A row overwrites one field of the good file, so a rejection can be traced to that field. The
// last four rows are changes the reader has to tolerate.
void PickerCursorTest::corruptCursor_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("icon, not cursor") << 2 << 2 << qint64(1) << false;
    QTest::addRow("no images") << 4 << 2 << qint64(0) << false;
    QTest::addRow("directory longer than the file") << 4 << 2 << qint64(300) << false;
    // Two entries would end at 6 + 2 * 16 = 38, beyond the image's start at 22.
    QTest::addRow("directory overlaps the image") << 4 << 2 << qint64(2) << false;
    QTest::addRow("entry width differs") << 6 << 1 << qint64(16) << false;
    // In a directory entry 0 stands for 256, which does not match the bitmap's 32 rows.
    QTest::addRow("entry height differs") << 7 << 1 << qint64(0) << false;
    // Valid columns are 0 to 31, so 32 is the first one outside; the row with 31 further down must
    // pass.
    QTest::addRow("hotspot x outside") << 10 << 2 << qint64(32) << false;
    QTest::addRow("hotspot y outside") << 12 << 2 << qint64(0xFFFF) << false;
    // One byte less than the 40 + 4096 + 128 that header, pixels and mask need.
    QTest::addRow("image size short of the mask") << 14 << 4 << qint64(4263) << false;
    // 22 + 4265 = 4287, one byte past the end of the file.
    QTest::addRow("image size past the end") << 14 << 4 << qint64(4265) << false;
    // In 32-bit arithmetic 22 + 0xFFFFFFFF wraps to 21, which would look like an end within the
    // file.
    QTest::addRow("image size near 4 GiB") << 14 << 4 << qint64(0xFFFFFFFF) << false;
    QTest::addRow("offset into the directory") << 18 << 4 << qint64(6) << false;
    QTest::addRow("offset one too far") << 18 << 4 << qint64(23) << false;
    QTest::addRow("offset at the end") << 18 << 4 << qint64(4286) << false;
    // This also wraps in 32 bits: 0xFFFFFFF0 + 4264 gives 4248, below the file's 4286.
    QTest::addRow("offset near 4 GiB") << 18 << 4 << qint64(0xFFFFFFF0) << false;
    QTest::addRow("core header (12 bytes)") << 22 << 4 << qint64(12) << false;
    QTest::addRow("PNG image") << 22 << 4 << qint64(0x474E5089) << false;
    // 44 + 4096 + 128 = 4268, four more than the image size of 4264.
    QTest::addRow("header leaves no room for the pixels") << 22 << 4 << qint64(44) << false;
    QTest::addRow("header longer than the image") << 22 << 4 << qint64(4265) << false;
    // Read as a signed number this is -32, and the height of the "top-down rows" case is -64.
    QTest::addRow("negative width") << 26 << 4 << qint64(0xFFFFFFE0) << false;
    QTest::addRow("height not doubled") << 30 << 4 << qint64(32) << false;
    QTest::addRow("top-down rows") << 30 << 4 << qint64(0xFFFFFFC0) << false;
    QTest::addRow("no planes") << 34 << 2 << qint64(0) << false;
    QTest::addRow("24 bits per pixel") << 36 << 2 << qint64(24) << false;
    QTest::addRow("1 bit per pixel") << 36 << 2 << qint64(1) << false;
    QTest::addRow("bit fields") << 38 << 4 << qint64(3) << false;
    QTest::addRow("hotspot at the far column") << 10 << 2 << qint64(31) << true;
    QTest::addRow("hotspot at the top row") << 12 << 2 << qint64(0) << true;
    // This size and the resolution below do not affect how the pixels are laid out, so other
    // values must not cause a rejection.
    QTest::addRow("bitmap image size left 0") << 42 << 4 << qint64(0) << true;
    QTest::addRow("resolution given") << 46 << 4 << qint64(2835) << true;
}

void PickerCursorTest::corruptCursor() {
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(qint64, value);
    QFETCH(bool, accepted);
    QByteArray file = readAll(":/picker.cur");
    QVERIFY(file.size() == 4286);
    Poke(file, offset, width, value);
    // Copied after the change, so the reader sees the altered bytes in a buffer with nothing
    // behind them.
    const ExactBytes exact(file, file.size());
    const auto cursor = parseCursorFile(exact.View());
    QCOMPARE(cursor.has_value(), accepted);
    // For accepted rows the hotspot must be the one now in the bytes, which shows that it is read
    // from the file and not assumed.
    if (accepted)
        QCOMPARE(cursor->hotspot, QPoint(int(Peek(file, 10, 2)), int(Peek(file, 12, 2))));
}

void PickerCursorTest::rejectsEveryTruncation_data() {
    QTest::addColumn<QString>("resource");
    QTest::addRow("cursor") << QStringLiteral(":/picker.cur");
    QTest::addRow("bitmap") << QStringLiteral(":/sniff.bmp");
}

void PickerCursorTest::rejectsEveryTruncation() {
    QFETCH(QString, resource);
    const QByteArray file = readAll(resource);
    QVERIFY(!file.isEmpty());
    // The suffix picks the reader, so a new row needs a name ending in ".cur" or else a bitmap.
    const bool cursor = resource.endsWith(QLatin1String(".cur"));
    const auto parses = [cursor](const QByteArray& b) {
        return cursor ? parseCursorFile(b).has_value() : parseBitmapFile(b).has_value();
    };
    // The complete file must parse first; a reader that refused everything would otherwise pass
    // the loop.
    QVERIFY(parses(ExactBytes(file, file.size()).View()));
    // Runs from the empty buffer to one byte short of the whole, which cuts the file inside every
    // header field, the pixels and, for the cursor, the mask.
    for (qsizetype length = 0; length < file.size(); ++length) {
        const ExactBytes prefix(file, length);
        QVERIFY2(!parses(prefix.View()), qPrintable(QStringLiteral("length %1").arg(length)));
    }
}

void PickerCursorTest::windowIcon() {
    const QByteArray file = readAll(":/lumidrop.ico");
    // 22 bytes of directory and 1128 of image: 40 of header, 16 * 16 * 4 = 1024 of pixels and 64
    // of mask, whose 2-byte rows are padded to 4.
    QCOMPARE(file.size(), 1150);
    QCOMPARE(Peek(file, 2, 2), 1);     // icon
    QCOMPARE(Peek(file, 4, 2), 1);     // one image
    QCOMPARE(Peek(file, 6, 1), 16);    // width
    QCOMPARE(Peek(file, 7, 1), 16);    // height
    QCOMPARE(Peek(file, 12, 2), 32);   // bits per pixel
    QCOMPARE(Peek(file, 14, 4), 1128); // image size
    QCOMPARE(Peek(file, 18, 4), 22);   // image offset
    QCOMPARE(Peek(file, 30, 4), 32);   // bitmap height: colour image and mask
    QCOMPARE(Peek(file, 36, 2), 32);   // bitmap bits per pixel

    // From here on Qt's own icon reader decodes the file, independently of the offsets checked
    // above.
    const QImage image(QStringLiteral(":/lumidrop.ico"));
    QCOMPARE(image.size(), QSize(16, 16));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(15, 15)), 0);
    QVERIFY(anyPixel(image, image.rect(), translucent)); // smooth edges

    // Black bulb at the top right, white tube in the middle, red tip at the bottom left.
    QVERIFY(anyPixel(image, QRect(10, 0, 6, 6), [](QRgb p) {
        return qAlpha(p) == 255 && qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
    }));
    QVERIFY(anyPixel(image, QRect(5, 5, 6, 6), [](QRgb p) {
        return qAlpha(p) == 255 && qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230;
    }));
    QVERIFY(anyPixel(image, QRect(0, 10, 6, 6), [](QRgb p) {
        return qAlpha(p) == 255 && qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60;
    }));

    const QIcon icon(QStringLiteral(":/lumidrop.ico"));
    QVERIFY(!icon.isNull());
    // Listing the size shows that the icon holds a usable picture and not merely a file name.
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
}

void PickerCursorTest::sniffGlyph() {
    const QByteArray file = readAll(":/sniff.bmp");
    // 14 bytes of file header, 40 of info header and 16 * 16 * 4 = 1024 of pixels; there is no
    // mask after them.
    QCOMPARE(file.size(), 1078);
    QCOMPARE(file.left(2), QByteArray("BM"));
    QCOMPARE(Peek(file, 2, 4), 1078); // file size
    QCOMPARE(Peek(file, 10, 4), 54);  // pixel offset
    QCOMPARE(Peek(file, 14, 4), 40);  // info header size
    QCOMPARE(Peek(file, 18, 4), 16);  // width
    QCOMPARE(Peek(file, 22, 4), 16);  // height, bottom row first
    QCOMPARE(Peek(file, 28, 2), 32);  // bits per pixel
    QCOMPARE(Peek(file, 30, 4), 0);   // uncompressed

    const QImage glyph = loadSniffGlyph();
    QCOMPARE(glyph.size(), QSize(16, 16));
    QVERIFY(glyph.hasAlphaChannel());
    QCOMPARE(qAlpha(glyph.pixel(0, 0)), 0);
    QVERIFY(anyPixel(glyph, glyph.rect(), translucent));
    // The same picture as the window icon, pixel for pixel. Qt hands the icon over
    // premultiplied, and going back from there would round, so compare in its format.
    const QImage icon(QStringLiteral(":/lumidrop.ico"));
    // The glyph is brought to the icon's format, never the other way round, so both have been
    // through the same rounding.
    QCOMPARE(glyph.convertToFormat(icon.format()), icon);
}

void PickerCursorTest::plainBitmapIsOpaque() {
    QByteArray file = readAll(":/sniff.bmp");
    QVERIFY(file.size() == 1078);
    // The first pixel starts at 54, so its alpha is at 57 and then every fourth byte. With all of
    // them 0 the bitmap counts as having no alpha, and the result must be opaque instead of
    // invisible.
    for (int i = 54 + 3; i < file.size(); i += 4)
        file[i] = 0;
    const auto image = parseBitmapFile(file);
    QVERIFY(image);
    // The comparison after this uses the top left pixel. Rows are stored bottom up, so its bytes
    // start at 54 + 15 * 64 = 1014, in the order blue, green, red; the & 0xFF undoes the sign a
    // char may have.
    QVERIFY(!anyPixel(*image, image->rect(), [](QRgb p) { return qAlpha(p) != 255; }));
    // The colour bytes are kept as they are.
    QCOMPARE(qRgb(qRed(image->pixel(0, 0)), qGreen(image->pixel(0, 0)), qBlue(image->pixel(0, 0))),
             qRgb(file[54 + 15 * 64 + 2] & 0xFF, file[54 + 15 * 64 + 1] & 0xFF,
                  file[54 + 15 * 64] & 0xFF));
}

// Works like the cursor's table: one field changed in a row, with the limits tried on the side
// that must fail. The last two rows must pass.
void PickerCursorTest::corruptBitmap_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("not BM") << 0 << 1 << qint64('X') << false;
    QTest::addRow("pixels inside the header") << 10 << 4 << qint64(53) << false;
    // 55 + 1024 = 1079, one byte past the end of the file.
    QTest::addRow("pixels one too far") << 10 << 4 << qint64(55) << false;
    QTest::addRow("pixels near 4 GiB") << 10 << 4 << qint64(0xFFFFFFFF) << false;
    QTest::addRow("core header (12 bytes)") << 14 << 4 << qint64(12) << false;
    QTest::addRow("header past the end") << 14 << 4 << qint64(2000) << false;
    QTest::addRow("width over 256") << 18 << 4 << qint64(257) << false;
    // 17 * 4 * 16 = 1088 bytes would be needed where 1024 are present.
    QTest::addRow("wider than the data") << 18 << 4 << qint64(17) << false;
    QTest::addRow("no rows") << 22 << 4 << qint64(0) << false;
    QTest::addRow("24 bits per pixel") << 28 << 2 << qint64(24) << false;
    QTest::addRow("bit fields") << 30 << 4 << qint64(3) << false;
    // The reader has to go by the real length of the data, so a wrong value in this field does not
    // matter.
    QTest::addRow("file size field wrong") << 2 << 4 << qint64(0) << true;
    // 15 * 4 * 16 = 960 bytes fit into the 1024, and the spare ones at the end are no error.
    QTest::addRow("narrower than the data") << 18 << 4 << qint64(15) << true;
}

void PickerCursorTest::corruptBitmap() {
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(qint64, value);
    QFETCH(bool, accepted);
    QByteArray file = readAll(":/sniff.bmp");
    QVERIFY(file.size() == 1078);
    Poke(file, offset, width, value);
    const ExactBytes exact(file, file.size());
    // Only acceptance is compared here; what an accepted bitmap looks like is left to the other
    // tests.
    QCOMPARE(parseBitmapFile(exact.View()).has_value(), accepted);
}

void PickerCursorTest::badge() {
    const QByteArray file = readAll(":/badge.png");
    // The 8-byte signature and the 25-byte IHDR chunk make 33, so every fixed offset read below
    // lies within the file.
    QVERIFY(file.size() > 33);
    QCOMPARE(file.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    QCOMPARE(file.mid(12, 4), QByteArray("IHDR"));
    // PNG numbers are big-endian, which is why Peek cannot be used for them.
    QCOMPARE(qFromBigEndian<quint32>(file.constData() + 16), 88u); // width
    QCOMPARE(qFromBigEndian<quint32>(file.constData() + 20), 31u); // height
    QCOMPARE(int(file[24]), 8);                                    // bits per channel
    QCOMPARE(int(file[25]), 6);                                    // RGBA
    QCOMPARE(int(file[28]), 0);                                    // not interlaced

    const QImage image(QStringLiteral(":/badge.png"));
    QCOMPARE(image.size(), QSize(88, 31));
    QVERIFY(image.hasAlphaChannel());
}

// These are the files of the icon theme on disk, not resources. executableIcon compares four of
// the sizes again, pixel for pixel; 64 and 128 are checked here by size and empty corners alone.
void PickerCursorTest::installedIcons_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void PickerCursorTest::installedIcons() {
    QFETCH(int, size);
    const QString path =
        QStringLiteral(LUMIDROP_RESOURCES_DIR "/icons/hicolor/%1x%1/apps/lumidrop.png").arg(size);
    const QImage image(path);
    // A missing or unreadable file gives a null image of size 0 x 0 and so fails here.
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
    // The smallest size must be the window icon itself, compared in the icon's format to avoid a
    // rounding difference.
    if (size == 16) {
        const QImage icon(QStringLiteral(":/lumidrop.ico"));
        QCOMPARE(image.convertToFormat(icon.format()), icon);
    }
}

void PickerCursorTest::scalableIcon() {
    QXmlStreamReader xml(readAll(QStringLiteral(LUMIDROP_RESOURCES_DIR "/lumidrop.svg")));
    // Also fails if the file could not be read, since an empty document has no start element.
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 16 16"));
    int shapes = 0;
    // Steps through the direct children of the root. Skipping each one to its end keeps nested
    // elements out of the count, so a group counts as one shape.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("title"))
            ++shapes;
        xml.skipCurrentElement();
    }
    // Broken XML ends the loop just as the closing tag does, so the error has to be asked for
    // afterwards.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(shapes > 0);
}

// The icon Windows shows for the program file, in the sizes of Explorer, the taskbar and
// Alt+Tab; every size is the eyedropper, the smallest the very window icon.
void PickerCursorTest::executableIcon() {
    const QByteArray file = readAll(QStringLiteral(LUMIDROP_RESOURCES_DIR "/windows/lumidrop.ico"));
    QVERIFY(file.size() > 6);
    QCOMPARE(Peek(file, 2, 2), 1); // icon
    QCOMPARE(Peek(file, 4, 2), 4); // images
    // Must be in the order of the directory entries, because entry i is compared with sizes[i].
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < 4; ++i) {
        // Entries are 16 bytes long and follow the 6-byte header, so they start at 6, 22, 38 and
        // 54.
        const int entry = 6 + 16 * i;
        const int size = sizes[i];
        QCOMPARE(Peek(file, entry, 1), size % 256); // 0 stands for 256
        QCOMPARE(Peek(file, entry + 1, 1), size % 256);
        QCOMPARE(Peek(file, entry + 6, 2), 32); // bits per pixel
        // The entry holds the data's length at offset 8 and its position at offset 12. mid()
        // shortens a range that runs past the end, which the size check on the next line turns
        // into a failure.
        const QByteArray data = file.mid(Peek(file, entry + 12, 4), Peek(file, entry + 8, 4));
        QCOMPARE(data.size(), Peek(file, entry + 8, 4));

        QImage image;
        if (size == 256) {
            // The largest picture is stored as a complete PNG and can be decoded directly; the
            // others are bitmaps without a file header.
            QVERIFY(data.startsWith("\x89PNG"));
            image = QImage::fromData(data, "PNG");
        } else {
            // To decode one of these, a one-image icon is put together: a header with count 1, the
            // first 12 bytes of the entry, a new offset of 22 (hex 16, that is 6 + 16) and the
            // data. The old offset would point past the end of this shorter file.
            QCOMPARE(Peek(data, 8, 4), 2 * size); // colour image and mask
            // The same image alone in an icon file of its own, for Qt's reader.
            image = QImage::fromData(QByteArray::fromHex("000001000100") + file.mid(entry, 12) +
                                         QByteArray::fromHex("16000000") + data,
                                     "ICO");
        }
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
        // Qt hands icon images over premultiplied; going back would round, so compare so.
        const QImage installed(
            QStringLiteral(LUMIDROP_RESOURCES_DIR "/icons/hicolor/%1x%1/apps/lumidrop.png")
                .arg(size));
        // Ties the program icon to the installed one of the same size, so replacing just one of
        // the two files fails here.
        QCOMPARE(installed.convertToFormat(image.format()), image);
    }
}

// QPixmap, QCursor and QIcon need a GUI application, so the core-only variant of this macro would
// not do.
QTEST_MAIN(PickerCursorTest)
#include "PickerCursorTest.moc"
