/*
 * Filters the window's drag events and settles each in route. Enter, move and drop look up the
 * target afresh from the pointer position, so no state is carried from one event to the next. A
 * found target gets a copy action, and on a drop its DragEvents emits the signal; without a target
 * the event is ignored, yet still counts as handled.
 */
#include "DropRouter.hpp"

#include "DragEvents.hpp"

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
        // Enter and move events derive from QDropEvent, so one cast serves all three types.
        return route(event, qobject_cast<QWidget*>(static_cast<QDropEvent*>(event)->source()));
    case QEvent::DragLeave:
        return route(event, nullptr);
    default:
        return false;
    }
}

bool DropRouter::route(QEvent* event, QWidget* source) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (target(source, drag->position().toPoint())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint pos = drop->position().toPoint();
        QWidget* control = target(source, pos);
        if (!control) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // find cannot return null here: target returns only a control whose DragEvents accepted
        // the source.
        DragEvents::find(control)->drop(source, control->mapFrom(window_, pos));
        return true;
    }
    default:
        return false;
    }
}

QWidget* DropRouter::controlAt(QPoint pos) const {
    QWidget* widget = window_->childAt(pos);
    if (!widget)
        return window_;
    // childAt returns the deepest widget, so the climb goes up to the window's direct child, the
    // level at which target looks for DragEvents.
    while (widget->parentWidget() != window_)
        widget = widget->parentWidget();
    return widget;
}

// The control under the pointer decides alone.
QWidget* DropRouter::target(QWidget* source, QPoint pos) const {
    if (!source)
        return nullptr;
    QWidget* control = controlAt(pos);
    const DragEvents* events = DragEvents::find(control);
    return events && events->accepts(source) ? control : nullptr;
}

} // namespace lumidrop
