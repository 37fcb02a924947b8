#include "ui/TPanel.hpp"

#include <QPainter>

namespace lumidrop {

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

void TPanel::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), QColor(Red(color_), Green(color_), Blue(color_)));
    }
    QFrame::paintEvent(event);
}

} // namespace lumidrop
