#include "ColourDrag.hpp"

#include "ColourCodes.hpp"
#include "QtText.hpp"

#include <QColor>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace lumidrop {

QMimeData* colourMimeData(Colour colour) {
    auto* data = new QMimeData;
    data->setText(fromUtf8(colourToWebCode(colour)));
    data->setColorData(QColor(red(colour), green(colour), blue(colour)));
    return data;
}

Qt::DropAction dragColour(QWidget* source, Colour colour) {
    QPixmap chip(16, 16);
    chip.fill(QColor(red(colour), green(colour), blue(colour)));
    {
        QPainter painter(&chip);
        painter.setPen(Qt::black);
        painter.drawRect(chip.rect().adjusted(0, 0, -1, -1));
    }
    // Qt deletes the drag when it ends.
    auto* drag = new QDrag(source);
    drag->setMimeData(colourMimeData(colour));
    drag->setPixmap(chip);
    // Below and right of the pointer, so the chip never hides the control it is over.
    drag->setHotSpot(QPoint(-8, -8));
    return drag->exec(Qt::CopyAction);
}

} // namespace lumidrop
