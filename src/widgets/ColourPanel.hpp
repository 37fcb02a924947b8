#pragma once

#include "Colour.hpp"

#include <QFrame>

namespace lumidrop {

// Panel with a single-line border whose background is its colour; a left-button press drags
// the colour.
class ColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColourPanel(QWidget* parent = nullptr);

    Colour color() const { return color_; }
    void setColor(Colour color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Colour color_ = 0;
};

} // namespace lumidrop
