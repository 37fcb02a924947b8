#include "DropRouter.hpp"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace lumidrop {

DropRouter::DropRouter(QWidget* window) : QObject(window), window_(window) {
    for (QWidget* widget : window->findChildren<QWidget*>())
        widget->setAcceptDrops(false);
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool DropRouter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return route(event, static_cast<QDropEvent*>(event)->source());
    case QEvent::DragLeave:
        return route(event, nullptr);
    default:
        return false;
    }
}

bool DropRouter::route(QEvent* event, QObject* source) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (offer(source, drag->position().toPoint())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        leave();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint pos = drop->position().toPoint();
        const bool accepted = offer(source, pos);
        QPointer<QWidget> target = current_;
        current_ = nullptr;
        source_ = nullptr;
        if (!accepted) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (target)
            DragEvents::find(target)->dragDrop(source, target->mapFrom(window_, pos));
        return true;
    }
    default:
        return false;
    }
}

QWidget* DropRouter::ControlAt(QPoint pos) const {
    QWidget* widget = window_->childAt(pos);
    if (!widget)
        return window_;
    while (widget->parentWidget() != window_)
        widget = widget->parentWidget();
    return widget;
}

// The control under the pointer decides alone; its handler hears the drag enter it, move over
// it and leave it.
bool DropRouter::offer(QObject* source, QPoint pos) {
    QWidget* control = ControlAt(pos);
    DragState state = DragState::dsDragMove;
    if (control != current_ || source != source_) {
        leave();
        current_ = control;
        source_ = source;
        state = DragState::dsDragEnter;
    }
    lastPos_ = pos;
    if (!source)
        return false;
    DragEvents* events = DragEvents::find(control);
    return events && events->dragOver(source, control->mapFrom(window_, pos), state);
}

void DropRouter::leave() {
    QPointer<QWidget> control = current_;
    QPointer<QObject> source = source_;
    current_ = nullptr;
    source_ = nullptr;
    if (!control || !source)
        return;
    if (DragEvents* events = DragEvents::find(control))
        events->dragOver(source, control->mapFrom(window_, lastPos_), DragState::dsDragLeave);
}

} // namespace lumidrop
