/*
 * Installs each block as an event filter on the application object, where events arrive before
 * their receivers see them. The shared counter lets blocks overlap.
 */
#include "UserInputBlock.hpp"

#include <QCoreApplication>
#include <QEvent>

namespace lumidrop {

// The application object must exist both here and at destruction, since each end calls through its
// instance pointer.
UserInputBlock::UserInputBlock() {
    ++active_;
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputBlock::~UserInputBlock() {
    QCoreApplication::instance()->removeEventFilter(this);
    --active_;
}

bool UserInputBlock::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        // True ends the delivery here. Other events, paints and timers among them, pass on.
        return true;
    default:
        return false;
    }
}

} // namespace lumidrop
