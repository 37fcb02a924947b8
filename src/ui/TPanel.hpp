#pragma once

#include "colour/Colour.hpp"

#include <QFrame>

namespace lumidrop {

// Panel with a single-line border whose background is its colour; a left-button press drags
// the colour.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TColor color_ = 0;
};

} // namespace lumidrop
