#pragma once

#include <QSlider>

namespace lumidrop {

// A horizontal slider that notifies on every move, from code or from the user, and once more
// with the unchanged position when the user lets go of the thumb.
class ChannelSlider : public QSlider {
    Q_OBJECT
public:
    explicit ChannelSlider(QWidget* parent = nullptr);

    int position() const { return value(); }
    // Clamps; when the position moves, positionChanged has run before this returns.
    void setPosition(int position) { setValue(position); }

signals:
    // Every move, and the end of a drag with the position it ended at.
    void positionChanged(int position);
};

} // namespace lumidrop
