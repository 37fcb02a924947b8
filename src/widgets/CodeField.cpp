#include "CodeField.hpp"

#include <QKeyEvent>

namespace lumidrop {

void CodeField::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // A held key repeats its press, not its release.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit applyRequested();
}

} // namespace lumidrop
