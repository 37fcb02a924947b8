// The floor for start-up: a plain Qt Widgets window with as many controls as Lumidrop's,
// none of its logic, no resources and no settings.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>

// Builds one fixed-size window filled with standard controls and enters the event loop; the
// controls are placed by hand, without a layout, and belong to the window as their parent, which
// deletes them when main returns.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(356, 231);
    window.move(892, 625);
    const char* labels[] = {"Red", "Green", "Blue", "Odrenvale's Open Source Software",
                            "Web", "Dec"};
    int y = 0;
    for (const char* text : labels) {
        auto* label = new QLabel(QString::fromLatin1(text), &window);
        // y grows before it is used, so the six labels stand at 16, 32 and so on down to 96.
        label->move(9, y += 16);
    }
    for (int i = 0; i < 10; ++i) {
        auto* swatch = new QFrame(&window);
        // The last of the ten starts at 8 + 35 * 9 = 323 and ends at 348, still inside the width
        // of 356.
        swatch->setGeometry(8 + 35 * i, 168, 25, 24);
        swatch->setStyleSheet(QString());
    }
    for (int i = 0; i < 3; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, &window);
        // A step of 38 puts the rows at 11, 49 and 87, each spin box 4 lower than its slider.
        slider->setGeometry(107, 11 + 38 * i, 138, 37);
        slider->setRange(0, 255);
        auto* spin = new QSpinBox(&window);
        spin->setGeometry(49, 15 + 38 * i, 56, 23);
        spin->setRange(0, 255);
    }
    auto* panel = new QFrame(&window);
    panel->setGeometry(248, 87, 104, 67);
    panel->setFrameStyle(QFrame::Box);
    (new QPushButton(QStringLiteral("Pick Color"), &window))->setGeometry(248, 51, 104, 27);
    (new QLineEdit(QStringLiteral("#000000"), &window))->setGeometry(172, 133, 73, 23);
    (new QLineEdit(QStringLiteral("0"), &window))->setGeometry(49, 133, 80, 23);
    (new QPushButton(QStringLiteral("Sniff"), &window))->setGeometry(248, 8, 104, 35);
    (new QLabel(&window))->setGeometry(261, 200, 88, 31);
    window.show();
    return app.exec();
}
