#pragma once

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>

#include <optional>

namespace lumidrop {

// The embedded Windows pictures that Qt cannot read as they are meant: a cursor file's hotspot
// is not exposed by Qt's reader, and Qt drops the alpha of a 32-bit uncompressed BMP.

struct CursorImage {
    QImage image; // ARGB32, not premultiplied
    QPoint hotspot;
};

// Reads the first image of a Windows cursor file. Only uncompressed 32-bit images are accepted,
// up to 256 x 256. The AND mask is honoured: a set bit makes its pixel transparent, and where the
// image carries no alpha at all a clear bit makes its pixel opaque. Anything malformed, or any
// field that points outside the data, gives nullopt.
std::optional<CursorImage> parseCursorFile(const QByteArray& bytes);

// A new cursor from the embedded ":/picker.cur" on every call. Throws std::runtime_error when
// the resource is missing or cannot be read.
QCursor loadPickerCursor();

// Reads a Windows BMP file of 32 bits per pixel, uncompressed and stored bottom row first,
// taking the fourth byte of each pixel as alpha; a file whose fourth bytes are all 0 is opaque.
// Up to 256 x 256. Anything else, or any field that points outside the data, gives nullopt.
std::optional<QImage> parseBitmapFile(const QByteArray& bytes);

// The Sniff button's glyph from the embedded ":/sniff.bmp", alpha kept. Throws
// std::runtime_error when the resource is missing or cannot be read.
QImage loadSniffGlyph();

} // namespace lumidrop
