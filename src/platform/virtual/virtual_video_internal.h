// The VGA model's side of the virtual video, for the video BIOS.
#pragma once

namespace vpc {

// Ports and video memory of the VGA.
void AttachVga();

// Register values as the video BIOS leaves them after a mode set; clearPlanes also empties the
// four planes.
void ResetVga(bool clearPlanes);

}  // namespace vpc
