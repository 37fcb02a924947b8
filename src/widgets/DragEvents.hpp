#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <utility>

class QWidget;

namespace lumidrop {

// The drag-and-drop events of one control. A control takes drops only once it has a rule
// for the drags it accepts; without one (or without events at all) it refuses every drag.
// DropRouter asks the rule and reports the drops.
class DragEvents : public QObject {
    Q_OBJECT
public:
    // Whether the control takes a drag that started on `source`. Asked while the drag is
    // over the control, so it answers at once.
    using Rule = std::function<bool(QWidget* source)>;

    // The events of `control`, made on first use and owned by it.
    static DragEvents* of(QWidget* control);
    // nullptr when `control` has none.
    static DragEvents* find(const QWidget* control);

    QWidget* control() const;

    void setRule(Rule rule) { rule_ = std::move(rule); }
    bool accepts(QWidget* source) const { return rule_ && rule_(source); }
    // A drag of `source` that the rule accepted was dropped at `at` (control coordinates).
    void drop(QWidget* source, QPoint at) { emit dropped(source, at); }

signals:
    void dropped(QWidget* source, QPoint at);

private:
    explicit DragEvents(QWidget* control);

    Rule rule_;
};

} // namespace lumidrop
