#pragma once

#include <QObject>
#include <QPoint>

class QEvent;
class QWidget;

namespace lumidrop {

// Makes a window the one drop site of its controls and hands each drag to the control under
// the pointer through that control's DragEvents. Left to itself, Qt offers a drag to the
// deepest widget that takes drops and then to its parents until one accepts, so a control
// could not refuse a drag its window takes, and an edit field would insert the dropped text.
// Drags from other programs (no source) are refused everywhere and reach no rule.
class DropRouter : public QObject {
    Q_OBJECT
public:
    // Turns drops off on every widget inside `window`, which must hold all its controls already.
    explicit DropRouter(QWidget* window);

    // Handles one drag event of the window, a drag that started on `source` (none for other
    // programs' drags); returns false for other events.
    bool route(QEvent* event, QWidget* source);

    // The control at `pos` (window coordinates): the window's own child there, a spin box for
    // its inner edit field, or the window itself.
    QWidget* controlAt(QPoint pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control at `pos`, when it takes a drag of `source`; nullptr otherwise.
    QWidget* target(QWidget* source, QPoint pos) const;

    QWidget* window_;
};

} // namespace lumidrop
