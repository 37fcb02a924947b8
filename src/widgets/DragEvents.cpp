#include "DragEvents.hpp"

#include <QMetaMethod>
#include <QWidget>

namespace lumidrop {

DragEvents::DragEvents(QWidget* control) : QObject(control) {}

DragEvents* DragEvents::of(QWidget* control) {
    if (DragEvents* events = find(control))
        return events;
    return new DragEvents(control);
}

DragEvents* DragEvents::find(const QWidget* control) {
    return control->findChild<DragEvents*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* DragEvents::control() const {
    return static_cast<QWidget*>(parent());
}

bool DragEvents::dragOver(QObject* source, QPoint at, DragState state) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&DragEvents::OnDragOver)))
        return false;
    bool accept = true;
    emit OnDragOver(control(), source, at.x(), at.y(), state, accept);
    return accept;
}

void DragEvents::dragDrop(QObject* source, QPoint at) {
    emit OnDragDrop(control(), source, at.x(), at.y());
}

} // namespace lumidrop
