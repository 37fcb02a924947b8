// Compares screen dumps (grim's PPM files) for the Wayland end-to-end tests.
//
//   ppm_tool diff A B [X,Y,W,H]...  "same", or how many pixels differ outside the rectangles
//                                   and the first of them; exit 1 when any differs
//   ppm_tool pixel A X Y            RRGGBB of one pixel
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Compares two pictures pixel by pixel or prints one pixel, with the outcome also in the exit
// code. Both commands read their files through Load, which ends the process with 2 on an
// unreadable file, so its callers need no null check. It also brings every picture to 32-bit RGB,
// which lets diff compare rows as plain QRgb values.
QImage Load(const char* path) {
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

int diff(int argc, char** argv) {
    const QImage a = Load(argv[2]);
    const QImage b = Load(argv[3]);
    // The loops below use the size of a for both pictures, so unequal sizes have to end here.
    if (a.size() != b.size()) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a.width(), a.height(), b.width(),
                    b.height());
        return 1;
    }
    std::vector<QRect> skip;
    for (int i = 4; i < argc; ++i) {
        int x, y, w, h;
        // "10,20,30,40" leaves out columns 10 to 39 and rows 20 to 59. A malformed rectangle gives
        // exit code 2 before any pixel is compared.
        if (std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &w, &h) != 4)
            return 2;
        skip.emplace_back(x, y, w, h);
    }
    long differ = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] == lb[x])
                continue;
            bool skipped = false;
            for (const QRect& r : skip)
                skipped = skipped || r.contains(x, y);
            if (skipped)
                continue;
            // The old count is 0 only once, so first keeps the topmost differing pixel, and the
            // leftmost within that row.
            if (differ++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differ == 0) {
        std::printf("same\n");
        return 0;
    }
    std::printf("%ld pixels differ, the first at %d,%d: %06X and %06X\n", differ, first.x(),
                first.y(), a.pixel(first) & 0xFFFFFF, b.pixel(first) & 0xFFFFFF);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const QString command = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (command == QLatin1String("diff") && argc >= 4)
        return diff(argc, argv);
    if (command == QLatin1String("pixel") && argc == 5) {
        const QImage a = Load(argv[2]);
        const QPoint p(std::atoi(argv[3]), std::atoi(argv[4]));
        if (!a.rect().contains(p))
            return 2;
        // The mask drops the alpha byte: 0xFF12AB34 prints as 12AB34.
        std::printf("%06X\n", a.pixel(p) & 0xFFFFFF);
        return 0;
    }
    std::fprintf(stderr, "usage: ppm_tool diff A B [X,Y,W,H]... | ppm_tool pixel A X Y\n");
    return 2;
}
