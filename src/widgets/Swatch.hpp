#pragma once

#include "Colour.hpp"

#include <QWidget>

namespace lumidrop {

enum class PenStyle { psSolid = 0, psDot = 2, psClear = 7 };

// A swatch: a rounded rectangle in its brush colour, outlined by a dotted pen when selected;
// its hint text shows as the tooltip. A press of any button raises pressed; a left-button
// press then drags the colour.
//
// The keyboard reaches it with Tab only (a click leaves the focus where it is): Space asks to
// select it, the menu key or Shift+F10 opens a menu of what the two drops do. A focused swatch
// shows a black and white ring inside its edge.
class Swatch : public QWidget {
    Q_OBJECT
public:
    explicit Swatch(QWidget* parent = nullptr);

    Colour brushColor() const { return brushColor_; }
    void setBrushColor(Colour color);

    QString hint() const { return toolTip(); }
    void setHint(const QString& hint) { setToolTip(hint); }

    PenStyle penStyle() const { return penStyle_; }
    void setPenStyle(PenStyle style);

    static constexpr int PenWidth = 2;

signals:
    void pressed(Qt::MouseButton button);
    // A screen reader's actions or the keyboard's in place of a press, of this swatch dropped
    // on the colour panel, and of the panel dropped on it.
    void selectRequested();
    void useColourRequested();
    void storeColourRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void openActionMenu(QPoint at);

    Colour brushColor_ = 0xFFFFFF;
    PenStyle penStyle_ = PenStyle::psClear;
};

} // namespace lumidrop
