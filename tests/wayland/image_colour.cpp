// Reads back a screenshot the way wl_rect_colour does for sway: prints RRGGBB when the
// rectangle of the picture is one colour, else "mixed". Exit 2 when the file or the
// rectangle is unusable.
// Usage: image_colour FILE [X Y W H]   (without a rectangle: the whole picture)
#include <QImage>
#include <QRect>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: image_colour FILE [X Y W H]\n");
        return 2;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QRect rect = argc == 2 ? image.rect()
                                 : QRect(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                                         std::atoi(argv[5]));
    if (image.isNull() || rect.isEmpty() || !image.rect().contains(rect)) {
        std::fprintf(stderr, "image_colour: no %dx%d picture with that rectangle\n", image.width(),
                     image.height());
        return 2;
    }
    const QRgb first = image.pixel(rect.topLeft());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != first) {
                std::puts("mixed");
                return 0;
            }
    std::printf("%02X%02X%02X\n", qRed(first), qGreen(first), qBlue(first));
    return 0;
}
