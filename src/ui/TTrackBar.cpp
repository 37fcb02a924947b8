/*
 * Configures a horizontal slider and forwards to OnChange both its value changes, which tracking
 * delivers during a drag, and the thumb's release.
 */
#include "ui/TTrackBar.hpp"

namespace lumidrop {

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    setSingleStep(1);
    setPageStep(2);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this] { emit OnChange(this); });
    connect(this, &QSlider::sliderReleased, this, [this] { emit OnChange(this); });
}

} // namespace lumidrop
