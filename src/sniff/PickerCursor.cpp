#include "PickerCursor.hpp"

#include <QFile>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumidrop {

namespace {

// Cursors and icons stop at 256 pixels a side; the glyph is far smaller. The limit also keeps
// every size computation below far from overflow.
constexpr qint64 kMaxSide = 256;
constexpr qint64 kInfoHeaderSize = 40;

// A bounds-checked view: every read first asks has() for the bytes it touches.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}

    qint64 size() const { return data_.size(); }

    bool has(qint64 at, qint64 length) const {
        return at >= 0 && length >= 0 && at <= size() && length <= size() - at;
    }

    std::uint8_t U8(qint64 at) const { return static_cast<std::uint8_t>(data_[at]); }
    std::uint16_t U16(qint64 at) const { return qFromLittleEndian<quint16>(ptr(at)); }
    std::uint32_t U32(qint64 at) const { return qFromLittleEndian<quint32>(ptr(at)); }
    std::int32_t S32(qint64 at) const { return qFromLittleEndian<qint32>(ptr(at)); }
    const uchar* ptr(qint64 at) const {
        return reinterpret_cast<const uchar*>(data_.constData()) + at;
    }

private:
    const QByteArray& data_;
};

struct Dib {
    QSize size;
    qint64 headerSize = 0;
};

// A BITMAPINFOHEADER (or one of its longer successors) at `at`, lying wholly before `end`, that
// describes an uncompressed 32-bit image. Icons and cursors count the AND mask in the height, so
// they pass heightFactor 2.
std::optional<Dib> readInfoHeader(const Bytes& b, qint64 at, qint64 end, int heightFactor) {
    if (!b.has(at, kInfoHeaderSize) || end - at < kInfoHeaderSize)
        return std::nullopt;
    const qint64 headerSize = b.U32(at);
    if (headerSize < kInfoHeaderSize || headerSize > end - at)
        return std::nullopt;
    const qint64 width = b.S32(at + 4);
    const qint64 height = b.S32(at + 8);
    const int planes = b.U16(at + 12);
    const int bitCount = b.U16(at + 14);
    const std::uint32_t compression = b.U32(at + 16);
    if (planes != 1 || bitCount != 32 || compression != 0)
        return std::nullopt;
    // Only bottom-up rows (a positive height) occur in these files.
    if (width < 1 || width > kMaxSide || height < 1 || height % heightFactor != 0 ||
        height / heightFactor > kMaxSide)
        return std::nullopt;
    return Dib{QSize(static_cast<int>(width), static_cast<int>(height / heightFactor)), headerSize};
}

// BGRA rows, bottom row first, as stored; the caller has checked that they are all there.
QImage readBgraRows(const Bytes& b, qint64 at, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    const int w = size.width();
    const int h = size.height();
    for (int row = 0; row < h; ++row) {
        const uchar* src = b.ptr(at + qint64(row) * w * 4);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(h - 1 - row));
        for (int x = 0; x < w; ++x, src += 4)
            dst[x] = qRgba(src[2], src[1], src[0], src[3]);
    }
    return image;
}

bool hasAlpha(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return true;
        }
    }
    return false;
}

QByteArray readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open the resource " + path.toStdString());
    return file.readAll();
}

} // namespace

std::optional<CursorImage> parseCursorFile(const QByteArray& bytes) {
    const Bytes b(bytes);
    constexpr qint64 kDirHeader = 6;
    constexpr qint64 kDirEntry = 16;
    if (!b.has(0, kDirHeader) || b.U16(0) != 0 || b.U16(2) != 2)
        return std::nullopt;
    const qint64 count = b.U16(4);
    if (count < 1 || !b.has(kDirHeader, count * kDirEntry))
        return std::nullopt;

    // Only the first image is used; a width or height byte of 0 stands for 256.
    const int entryWidth = b.U8(6) == 0 ? 256 : b.U8(6);
    const int entryHeight = b.U8(7) == 0 ? 256 : b.U8(7);
    const QPoint hotspot(b.U16(10), b.U16(12));
    const qint64 imageSize = b.U32(14);
    const qint64 imageOffset = b.U32(18);
    if (imageOffset < kDirHeader + count * kDirEntry || !b.has(imageOffset, imageSize))
        return std::nullopt;

    const auto dib = readInfoHeader(b, imageOffset, imageOffset + imageSize, 2);
    if (!dib || dib->size != QSize(entryWidth, entryHeight))
        return std::nullopt;
    const qint64 w = dib->size.width();
    const qint64 h = dib->size.height();
    const qint64 colourAt = imageOffset + dib->headerSize;
    const qint64 colourSize = w * h * 4;
    const qint64 maskStride = (w + 31) / 32 * 4;
    const qint64 maskAt = colourAt + colourSize;
    if (colourSize + maskStride * h > imageSize - dib->headerSize)
        return std::nullopt;
    if (hotspot.x() >= w || hotspot.y() >= h)
        return std::nullopt;

    QImage image = readBgraRows(b, colourAt, dib->size);
    // Cursors made before alpha existed leave the fourth byte 0 and rely on the mask alone.
    const bool alpha = hasAlpha(image);
    for (int row = 0; row < h; ++row) {
        const uchar* mask = b.ptr(maskAt + row * maskStride);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(h - 1 - row)));
        for (int x = 0; x < w; ++x) {
            if (mask[x / 8] & (0x80 >> (x % 8)))
                line[x] = 0;
            else if (!alpha)
                line[x] |= 0xFF000000u;
        }
    }
    return CursorImage{image, hotspot};
}

QCursor loadPickerCursor() {
    const auto cursor = parseCursorFile(readResource(QStringLiteral(":/picker.cur")));
    if (!cursor)
        throw std::runtime_error("The resource :/picker.cur is not a usable cursor");
    return QCursor(QPixmap::fromImage(cursor->image), cursor->hotspot.x(), cursor->hotspot.y());
}

std::optional<QImage> parseBitmapFile(const QByteArray& bytes) {
    const Bytes b(bytes);
    constexpr qint64 kFileHeader = 14;
    if (!b.has(0, kFileHeader) || b.U8(0) != 'B' || b.U8(1) != 'M')
        return std::nullopt;
    const qint64 pixelsAt = b.U32(10);
    const auto dib = readInfoHeader(b, kFileHeader, b.size(), 1);
    if (!dib || pixelsAt < kFileHeader + dib->headerSize)
        return std::nullopt;
    const QSize size = dib->size;
    if (!b.has(pixelsAt, qint64(size.width()) * size.height() * 4))
        return std::nullopt;

    QImage image = readBgraRows(b, pixelsAt, size);
    // Plain 32-bit bitmaps leave the fourth byte 0: that means opaque, not invisible.
    if (!hasAlpha(image)) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    }
    return image;
}

QImage loadSniffGlyph() {
    auto glyph = parseBitmapFile(readResource(QStringLiteral(":/sniff.bmp")));
    if (!glyph)
        throw std::runtime_error("The resource :/sniff.bmp is not a usable bitmap");
    return *glyph;
}

} // namespace lumidrop
