/*
 * Configures a horizontal slider and sends both valueChanged and sliderReleased out as
 * positionChanged, so a drag's end repeats the final position.
 */
#include "ChannelSlider.hpp"

namespace lumidrop {

ChannelSlider::ChannelSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    setSingleStep(1);
    setPageStep(2);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, &ChannelSlider::positionChanged);
    connect(this, &QSlider::sliderReleased, this, [this] { emit positionChanged(value()); });
}

} // namespace lumidrop
