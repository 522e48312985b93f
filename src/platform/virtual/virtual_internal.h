// Pieces of the virtual PC's reset that each of its files does for itself.
#pragma once

namespace vpc {

void ResetMemory();
void ResetPorts();
void ResetDisks();  // after the vectors are reset: no drives, the disk BIOS installed

}  // namespace vpc
