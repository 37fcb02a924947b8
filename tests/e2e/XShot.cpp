// Saves a rectangle of the X screen as PNG, for the README's screenshot and for looking at a
// failed end-to-end test. Usage: xshot FILE.png X Y W H
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: xshot FILE.png X Y W H\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]),
                                            std::atoi(argv[4]), std::atoi(argv[5]));
    return !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
