#include "ColourPanel.hpp"

#include "ColourCodes.hpp"
#include "QtText.hpp"

#include "AccessibleControls.hpp"
#include "ColourDrag.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace lumidrop {

ColourPanel::ColourPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    installAccessibleControls();
    setAccessibleDescription(fromUtf8(colourToWebCode(color_)));
}

void ColourPanel::setColor(Colour color) {
    if (color == color_)
        return;
    color_ = color;
    setAccessibleDescription(fromUtf8(colourToWebCode(color)));
    update();
}

void ColourPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), QColor(red(color_), green(color_), blue(color_)));
    }
    QFrame::paintEvent(event);
}

void ColourPanel::mousePressEvent(QMouseEvent* event) {
    // The drag starts with the press itself, with no movement threshold: a plain click drops
    // the panel on itself.
    if (event->button() == Qt::LeftButton)
        dragColour(this, color_);
    else
        QFrame::mousePressEvent(event);
}

} // namespace lumidrop
