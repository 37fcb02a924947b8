#pragma once

#include <QLabel>

namespace lumidrop {

// A label that reports a click: a left-button press and release over it, or Space, Return or
// Enter while it has the focus. Tab reaches it (a click leaves the focus where it is), and a
// focus frame around the text shows it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    // Also the keys' and a screen reader's "Open".
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace lumidrop
