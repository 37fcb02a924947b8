#include "ui/TPanel.hpp"

#include "colour/ColourCodes.hpp"
#include "ui/QtText.hpp"

#include "ui/ColourDrag.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace lumidrop {

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAccessibleDescription(FromUtf8(TColorToWeb(color_)));
}

void TPanel::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    setAccessibleDescription(FromUtf8(TColorToWeb(color)));
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), QColor(Red(color_), Green(color_), Blue(color_)));
    }
    QFrame::paintEvent(event);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    // The drag starts with the press itself, with no movement threshold: a plain click drops
    // the panel on itself.
    if (event->button() == Qt::LeftButton)
        DragColour(this, color_);
    else
        QFrame::mousePressEvent(event);
}

} // namespace lumidrop
