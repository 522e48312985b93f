// The virtual PC's DOS: the INT 21h dispatcher, a handler per function number, and the console
// input functions 07h and 0Bh on the BIOS keyboard. Host-only code.
#pragma once

#include <cstdint>

#include "platform/virtual/virtual_pc.h"

namespace vpc {

// Installs INT 21h with the console input functions; functions registered earlier stay. Call
// after Reset and AttachKeyboard.
void AttachDosConsole();

// The handler for INT 21h function ah (replacing any earlier one; null removes it). A function
// without a handler answers with the carry set and AX = 1 (invalid function).
void SetDosFunction(uint8_t ah, HostHandler handler);

}  // namespace vpc
