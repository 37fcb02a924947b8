#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace lumidrop {

enum class DragState { dsDragEnter, dsDragLeave, dsDragMove };

// The drag-and-drop events of one control. A control takes drops only when something handles
// its OnDragOver; without one (or without events at all) it refuses every drag. DropRouter
// raises these events.
class DragEvents : public QObject {
    Q_OBJECT
public:
    // The events of `control`, made on first use and owned by it.
    static DragEvents* of(QWidget* control);
    // nullptr when `control` has none.
    static DragEvents* find(const QWidget* control);

    QWidget* control() const;

    // Asks OnDragOver whether the control accepts a drag of `source` at `at` (control
    // coordinates); accept starts true, as the handler's existence already says yes.
    bool dragOver(QObject* source, QPoint at, DragState state);
    void dragDrop(QObject* source, QPoint at);

signals:
    void OnDragOver(QObject* sender, QObject* source, int x, int y, DragState state, bool& accept);
    void OnDragDrop(QObject* sender, QObject* source, int x, int y);

private:
    explicit DragEvents(QWidget* control);
};

} // namespace lumidrop
