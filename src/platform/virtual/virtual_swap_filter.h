// A resident disk swap filter for the virtual PC, as a DOS started from the boot manager finds
// one: in front of the disk BIOS it answers the private control function D0h and, while it is
// on, exchanges hard disk 80h with another. Tests use it to watch the console switch it.
#pragma once

#include <cstdint>
#include <vector>

namespace vpc {

// Puts the filter in front of the current INT 13h handler, exchanging 80h with drive.
void InstallSwapFilter(uint8_t drive, bool on);

bool SwapFilterOn();
// Every AL of a D0h call the filter answered, in order.
const std::vector<uint8_t>& SwapFilterControls();

}  // namespace vpc
