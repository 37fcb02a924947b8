/*
 * Keeps a control's drop rule and signal in an object found among its direct QObject children, so
 * it needs no registry and dies with the control.
 */
#include "DragEvents.hpp"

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

} // namespace lumidrop
