/*
 * Raises OnClick when a left-button press on the label is followed by a left-button release still
 * inside its rectangle; pressed_ carries the press over to the release.
 */
#include "ui/TLabel.hpp"

#include "ui/AccessibleControls.hpp"

#include <QMouseEvent>

namespace lumidrop {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    InstallAccessibleControls();
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, once the press is forgotten.
    if (click)
        emit OnClick(this);
}

} // namespace lumidrop
