/*
 * Hangs drag-and-drop signals on a widget through a child object, made on first request and
 * deleted with the widget.
 */
#include "ui/DragEvents.hpp"

#include <QMetaMethod>
#include <QWidget>

namespace lumidrop {

DragEvents::DragEvents(QWidget* control) : QObject(control) {}

DragEvents* DragEvents::Of(QWidget* control) {
    if (DragEvents* events = Find(control))
        return events;
    return new DragEvents(control);
}

DragEvents* DragEvents::Find(const QWidget* control) {
    // Direct children only, or a window could be handed the object of a control inside it.
    return control->findChild<DragEvents*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* DragEvents::Control() const {
    return static_cast<QWidget*>(parent());
}

bool DragEvents::DragOver(QObject* source, QPoint at, TDragState state) {
    // With no handler connected the drop is refused; a connected one starts from true and may
    // clear it.
    if (!isSignalConnected(QMetaMethod::fromSignal(&DragEvents::OnDragOver)))
        return false;
    bool accept = true;
    emit OnDragOver(Control(), source, at.x(), at.y(), state, accept);
    return accept;
}

void DragEvents::DragDrop(QObject* source, QPoint at) {
    emit OnDragDrop(Control(), source, at.x(), at.y());
}

} // namespace lumidrop
