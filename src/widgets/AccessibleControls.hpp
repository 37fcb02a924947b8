#pragma once

class QWidget;

namespace lumidrop {

// Makes Qt's accessibility (what a screen reader reads and does over AT-SPI) describe our own
// controls as what they are: the swatches offer what a press and the two drops do, the link
// opens. (The spin boxes need no interface of their own: Qt's spin box interface reads their
// properties.) Installed once; later calls do nothing.
void installAccessibleControls();

// Whether what a screen reader does to the control now counts: as the mouse and the keyboard,
// not while the control is disabled or a modal window or an input block holds the user off.
bool takesUserInput(const QWidget* control);

} // namespace lumidrop
