#pragma once

namespace lumidrop {

// Makes Qt's accessibility (what a screen reader reads and does over AT-SPI) describe our own
// controls as what they are: the spin boxes report their value and range, the swatches offer
// what a press and the two drops do, the link opens. Installed once; later calls do nothing.
void InstallAccessibleControls();

} // namespace lumidrop
