#pragma once

class QWidget;

namespace lumidrop {

// Makes Qt's accessibility (what a screen reader reads and does over AT-SPI) describe our own
// controls as what they are: the swatches offer what a press and the two drops do and show
// whether they are selected, the link opens, the swatches and the panel read as their colour's
// code, and the code fields and spin boxes give their text whole (LineEditText). A plain
// top-level widget is a window. Installed once; later calls do nothing.
void installAccessibleControls();

// Whether what a screen reader does to the control now counts: as the mouse and the keyboard,
// not while the control is disabled or a modal window or an input block holds the user off.
bool takesUserInput(const QWidget* control);

} // namespace lumidrop
