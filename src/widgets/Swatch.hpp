#pragma once

#include "Colour.hpp"

#include <QWidget>

namespace lumidrop {

enum class PenStyle { psSolid = 0, psDot = 2, psClear = 7 };

// A swatch: a rounded rectangle in its brush colour, outlined by a dotted pen when selected;
// its hint text shows as the tooltip. A press of any button raises pressed; a left-button
// press then drags the colour.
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
    // A screen reader's actions in place of a press, of this swatch dropped on the colour
    // panel, and of the panel dropped on it.
    void selectRequested();
    void useColourRequested();
    void storeColourRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Colour brushColor_ = 0xFFFFFF;
    PenStyle penStyle_ = PenStyle::psClear;
};

} // namespace lumidrop
