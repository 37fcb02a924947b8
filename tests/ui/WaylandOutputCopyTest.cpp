// A frame copied by the compositor into shared memory, turned into the snapshot's image: each
// wl_shm byte order, upright or upside down, with padded lines and alpha bytes that say nothing
// (the image must read and paint the colours, opaque); the memory stays mapped for as long as
// a copy of the image lives, and no longer.
#include "WaylandOutputCopy.hpp"

#include <wayland-client-protocol.h>

#include <QPainter>
#include <QTest>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using lumidrop::outputFrameImage;

namespace {

constexpr int kWidth = 13;
constexpr int kHeight = 11;

QRgb Colour(int x, int y) {
    return qRgb((20 + 30 * x) % 256, (200 + 35 * y) % 256, (x * 13 + y * 29) % 256);
}

// Alpha bytes that say nothing, where a look at a line could miss them: on each odd line one
// pixel only, from the line's first to its last; on the last line every pixel. The other lines
// are opaque.
std::uint8_t AlphaByte(int x, int y) {
    constexpr int kLone[] = {0, 3, 6, 9, kWidth - 1};
    if (y % 2 == 1)
        return x == kLone[y / 2] ? 0x00 : 0xff;
    if (y == kHeight - 1)
        return x % 2 == 0 ? 0x00 : 0x80;
    return 0xff;
}

// Anonymous shared memory, as the compositor's copy arrives in; null when mapping fails.
void* Map(std::size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

bool Mapped(void* memory, std::size_t bytes) {
    std::vector<unsigned char> pages((bytes + 4095) / 4096 + 1);
    return mincore(memory, bytes, pages.data()) == 0 || errno != ENOMEM;
}

// The frame's bytes in `format`, its lines `stride` apart, bottom line first when `inverted`.
void Fill(void* memory, std::uint32_t format, qsizetype stride, bool inverted) {
    auto* bytes = static_cast<std::uint8_t*>(memory);
    const bool redFirst = format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* line = bytes + (inverted ? kHeight - 1 - y : y) * stride;
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = Colour(x, y);
            std::uint8_t* p = line + x * 4;
            p[0] = static_cast<std::uint8_t>(redFirst ? qRed(c) : qBlue(c));
            p[1] = static_cast<std::uint8_t>(qGreen(c));
            p[2] = static_cast<std::uint8_t>(redFirst ? qBlue(c) : qRed(c));
            p[3] = AlphaByte(x, y);
        }
        // Padding past the line's end, which must not show.
        for (qsizetype i = kWidth * 4; i < stride; ++i)
            line[i] = 0x5a;
    }
}

} // namespace

class WaylandOutputCopyTest : public QObject {
    Q_OBJECT

private slots:
    void readsAndPaintsTheColoursOpaqueAndUpright_data() {
        QTest::addColumn<quint32>("format");
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("inverted");
        const struct {
            const char* name;
            quint32 format;
        } formats[] = {
            {"XRGB8888", WL_SHM_FORMAT_XRGB8888},
            {"ARGB8888", WL_SHM_FORMAT_ARGB8888},
            {"XBGR8888", WL_SHM_FORMAT_XBGR8888},
            {"ABGR8888", WL_SHM_FORMAT_ABGR8888},
        };
        for (const auto& each : formats) {
            for (const bool inverted : {false, true}) {
                for (const int padding : {0, 12}) {
                    QTest::addRow("%s%s%s", each.name, inverted ? ", y inverted" : "",
                                  padding ? ", padded lines" : "")
                        << each.format << padding << inverted;
                }
            }
        }
    }

    void readsAndPaintsTheColoursOpaqueAndUpright() {
        QFETCH(quint32, format);
        QFETCH(int, padding);
        QFETCH(bool, inverted);
        const qsizetype stride = kWidth * 4 + padding;
        const std::size_t bytes = static_cast<std::size_t>(stride) * kHeight;
        void* memory = Map(bytes);
        QVERIFY(memory);
        Fill(memory, format, stride, inverted);

        const QImage image =
            outputFrameImage(memory, bytes, format, QSize(kWidth, kHeight), stride, inverted);
        QCOMPARE(image.size(), QSize(kWidth, kHeight));
        QVERIFY(!image.hasAlphaChannel());
        // Painted onto a surface with alpha, as a Wayland backing store is: nothing of the
        // green below may show through.
        QImage painted(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        painted.fill(qRgb(0, 255, 0));
        QPainter(&painted).drawImage(0, 0, image);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const QString at = QStringLiteral("pixel %1,%2").arg(x).arg(y);
                QVERIFY2(image.pixel(x, y) == Colour(x, y), qPrintable(at));
                QVERIFY2(painted.pixel(x, y) == Colour(x, y), qPrintable(at + " painted"));
            }
        }
    }

    // Where the image is the mapping itself, it lives on in the image's copies and goes with
    // the last; a converted image is a copy, and the mapping goes at once.
    void theMemoryLastsAsLongAsTheImage() {
        const qsizetype stride = kWidth * 4;
        const std::size_t bytes = static_cast<std::size_t>(stride) * kHeight;
        for (const quint32 format : {WL_SHM_FORMAT_XRGB8888, WL_SHM_FORMAT_ARGB8888}) {
            void* memory = Map(bytes);
            QVERIFY(memory);
            Fill(memory, format, stride, false);
            auto image = std::make_unique<QImage>(
                outputFrameImage(memory, bytes, format, QSize(kWidth, kHeight), stride, false));
            QCOMPARE(static_cast<const void*>(image->constBits()), memory);
            // As the capture gives it the screen's ratio: still no copy.
            image->setDevicePixelRatio(1.5);
            QCOMPARE(static_cast<const void*>(image->constBits()), memory);
            auto copy = std::make_unique<QImage>(*image);
            image.reset();
            QVERIFY(Mapped(memory, bytes));
            QCOMPARE(copy->pixel(kWidth - 1, kHeight - 1), Colour(kWidth - 1, kHeight - 1));
            copy.reset();
            QVERIFY(!Mapped(memory, bytes));
        }
        for (const quint32 format : {WL_SHM_FORMAT_XBGR8888, WL_SHM_FORMAT_ABGR8888}) {
            void* memory = Map(bytes);
            QVERIFY(memory);
            Fill(memory, format, stride, false);
            const QImage image =
                outputFrameImage(memory, bytes, format, QSize(kWidth, kHeight), stride, false);
            QVERIFY(!Mapped(memory, bytes));
            QCOMPARE(image.pixel(3, 2), Colour(3, 2));
        }
    }

    // A format it cannot read, or a size the memory does not hold: no image, nothing mapped.
    void refusesWhatItCannotRead() {
        const struct {
            const char* what;
            quint32 format;
            QSize size;
            qsizetype stride;
        } cases[] = {
            {"RGB565", WL_SHM_FORMAT_RGB565, QSize(kWidth, kHeight), kWidth * 4},
            {"lines shorter than the width", WL_SHM_FORMAT_XRGB8888, QSize(kWidth, kHeight),
             kWidth * 4 - 4},
            {"more lines than the memory", WL_SHM_FORMAT_XRGB8888, QSize(kWidth, kHeight + 1),
             kWidth * 4},
            {"no pixels", WL_SHM_FORMAT_XRGB8888, QSize(0, kHeight), kWidth * 4},
        };
        const std::size_t bytes = static_cast<std::size_t>(kWidth) * 4 * kHeight;
        for (const auto& each : cases) {
            void* memory = Map(bytes);
            QVERIFY(memory);
            const QImage image =
                outputFrameImage(memory, bytes, each.format, each.size, each.stride, false);
            QVERIFY2(image.isNull(), each.what);
            QVERIFY2(!Mapped(memory, bytes), each.what);
        }
    }
};

QTEST_GUILESS_MAIN(WaylandOutputCopyTest)
#include "WaylandOutputCopyTest.moc"
