#include "Swatch.hpp"

#include "ColourCodes.hpp"
#include "QtText.hpp"

#include "AccessibleControls.hpp"
#include "ColourDrag.hpp"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumidrop {

Swatch::Swatch(QWidget* parent) : QWidget(parent) {
    installAccessibleControls();
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(fromUtf8(colourToWebCode(brushColor_)));
}

void Swatch::setBrushColor(Colour color) {
    if (color == brushColor_)
        return;
    brushColor_ = color;
    setAccessibleDescription(fromUtf8(colourToWebCode(color)));
    update();
}

void Swatch::setPenStyle(PenStyle style) {
    if (style == penStyle_)
        return;
    penStyle_ = style;
    // A screen reader says "selected" of the selected swatch.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    // The rectangle is inset by half the pen width at the top left and by half of one less at
    // the bottom right, so that a pen centred on its edge pixels ends at the control's border:
    // 25 x 24 gives the rectangle from (1, 1) to (25, 24), right and bottom exclusive.
    const int left = PenWidth / 2;
    const int top = PenWidth / 2;
    const int right = width() - (PenWidth - 1) / 2;
    const int bottom = height() - (PenWidth - 1) / 2;
    const QRectF box(left, top, right - left, bottom - top);
    // Corners: arcs of an ellipse a quarter of the shorter side across.
    const qreal radius = std::min(right - left, bottom - top) / 4 / 2.0;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath inside;
    inside.addRoundedRect(box, radius, radius);
    painter.fillPath(inside, QColor(red(brushColor_), green(brushColor_), blue(brushColor_)));
    if (hasFocus()) {
        // Inside the outline's pixels, black around white, so that it shows on any colour.
        const QRect ring =
            rect().adjusted(PenWidth + 1, PenWidth + 1, -PenWidth - 2, -PenWidth - 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(ring);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(ring.adjusted(1, 1, -1, -1));
    }
    if (penStyle_ == PenStyle::psClear)
        return;

    // Centred on an edge pixel, an even-width pen covers that pixel and the one before it:
    // columns 0-1 and 23-24, rows 0-1 and 22-23. Qt centres a pen on a line between pixels,
    // so that line runs one pixel in from the rectangle's right and bottom ends.
    QPainterPath edge;
    edge.addRoundedRect(box.adjusted(0, 0, -1, -1), radius, radius);
    QPen pen(Qt::black, PenWidth);
    pen.setCapStyle(Qt::FlatCap);
    if (penStyle_ == PenStyle::psDot)
        pen.setDashPattern({1.0, 1.0});
    painter.strokePath(edge, pen);
}

void Swatch::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button());
    // The drag starts with the press itself, with no movement threshold: a plain click drops
    // the swatch on itself.
    if (event->button() == Qt::LeftButton)
        dragColour(this, brushColor_);
}

void Swatch::keyPressEvent(QKeyEvent* event) {
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit selectRequested();
    } else if (shiftF10) {
        openActionMenu(mapToGlobal(rect().center()));
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The menu key; a right click goes on selecting only, as a press of any button does.
void Swatch::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    openActionMenu(mapToGlobal(rect().center()));
}

void Swatch::openActionMenu(QPoint at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SwatchMenu"));
    // The screen reader's actions of the same names, in the same words.
    QAction* use =
        menu.addAction(QCoreApplication::translate("lumidrop::AccessibleControls", "Use colour"));
    QAction* store =
        menu.addAction(QCoreApplication::translate("lumidrop::AccessibleControls", "Store colour"));
    menu.setActiveAction(use);
    QAction* chosen = menu.exec(at);
    if (chosen == use)
        emit useColourRequested();
    else if (chosen == store)
        emit storeColourRequested();
}

} // namespace lumidrop
