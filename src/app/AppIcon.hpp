#pragma once

#include <QIcon>

namespace lumidrop {

// Lumidrop's icon at every size a desktop asks for, from 16 x 16 (the window's own resource
// picture) to 256 x 256, each drawn for its size rather than scaled.
QIcon appIcon();

} // namespace lumidrop
