#include "ui/TShape.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumidrop {

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetBrushColor(TColor color) {
    if (color == brushColor_)
        return;
    brushColor_ = color;
    update();
}

void TShape::SetPenStyle(TPenStyle style) {
    if (style == penStyle_)
        return;
    penStyle_ = style;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    // Inset by half the pen width at the top left and by half of one less at the bottom right,
    // as a pen of that width centred on the edge would need.
    const int left = PenWidth / 2;
    const int top = PenWidth / 2;
    const int right = width() - (PenWidth - 1) / 2;
    const int bottom = height() - (PenWidth - 1) / 2;
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const int corner = std::min(box.width(), box.height()) / 4;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), corner / 2.0, corner / 2.0);
    painter.fillPath(path, QColor(Red(brushColor_), Green(brushColor_), Blue(brushColor_)));
    if (penStyle_ != TPenStyle::psClear) {
        QPen pen(Qt::black, PenWidth, penStyle_ == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

void TShape::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
}

} // namespace lumidrop
