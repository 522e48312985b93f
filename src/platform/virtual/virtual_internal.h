// Pieces of the virtual PC's reset that each of its files does for itself.
#pragma once

namespace vpc {

void ResetMemory();
void ResetPorts();

}  // namespace vpc
