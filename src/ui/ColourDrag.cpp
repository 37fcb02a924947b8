#include "ui/ColourDrag.hpp"

#include "colour/ColourCodes.hpp"
#include "ui/QtText.hpp"

#include <QColor>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace lumidrop {

QMimeData* ColourMimeData(TColor colour) {
    auto* data = new QMimeData;
    data->setText(FromUtf8(TColorToWeb(colour)));
    data->setColorData(QColor(Red(colour), Green(colour), Blue(colour)));
    return data;
}

Qt::DropAction DragColour(QWidget* source, TColor colour) {
    QPixmap chip(16, 16);
    chip.fill(QColor(Red(colour), Green(colour), Blue(colour)));
    {
        QPainter painter(&chip);
        painter.setPen(Qt::black);
        painter.drawRect(chip.rect().adjusted(0, 0, -1, -1));
    }
    // Qt deletes the drag when it ends.
    auto* drag = new QDrag(source);
    drag->setMimeData(ColourMimeData(colour));
    drag->setPixmap(chip);
    // Below and right of the pointer, so the chip never hides the control it is over.
    drag->setHotSpot(QPoint(-8, -8));
    return drag->exec(Qt::CopyAction);
}

} // namespace lumidrop
