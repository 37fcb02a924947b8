#pragma once

#include "Colour.hpp"

#include <Qt>

class QMimeData;
class QWidget;

namespace lumidrop {

// What a dragged colour carries, for Lumidrop's own controls and for other programs: the web
// code as text (for text fields and editors) and the colour as application/x-color (for Qt and
// KDE colour fields). The caller owns the result.
QMimeData* colourMimeData(Colour colour);

// Drags `colour` out of `source` until the button is released or Escape is pressed; returns
// how the drag ended (Qt::IgnoreAction when nothing took the drop).
Qt::DropAction dragColour(QWidget* source, Colour colour);

} // namespace lumidrop
