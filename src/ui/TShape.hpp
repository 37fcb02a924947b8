#pragma once

#include "colour/Colour.hpp"

#include <QWidget>

namespace lumidrop {

enum class TPenStyle { psSolid = 0, psDot = 2, psClear = 7 };

// A swatch: a rounded rectangle in its brush colour, outlined by a dotted pen when selected;
// its hint text shows as the tooltip. A press of any button raises OnMouseDown; a left-button
// press then drags the colour.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color);

    QString Hint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }

    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle style);

    static constexpr int PenWidth = 2;

signals:
    void OnMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                     int y);
    // A screen reader's actions in place of a press, of this swatch dropped on the colour
    // panel, and of the panel dropped on it.
    void OnSelectRequest(QObject* sender);
    void OnUseColourRequest(QObject* sender);
    void OnStoreColourRequest(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TColor brushColor_ = 0xFFFFFF;
    TPenStyle penStyle_ = TPenStyle::psClear;
};

} // namespace lumidrop
