// The classes of partition types that both the console and the boot-time kernel ask about: the
// extended types and the hidden ones. Freestanding, so that the kernel compiles it too; static,
// as disk/byte_fields.h says why.
#pragma once

#include <stdint.h>

constexpr uint8_t TYPE_HIDDEN_OWN = 0x26;  // hidden by the program's own scheme

// 05h, 0Fh, 85h.
static inline bool IsExtendedType(uint16_t type) {
  return type == 0x05 || type == 0x0F || type == 0x85;
}

// A DOS type hidden by adding 10h (11h 14h 16h 17h 1Bh 1Ch 1Eh), or 26h.
static inline bool IsHiddenType(uint16_t type) {
  switch (type) {
    case 0x11:
    case 0x14:
    case 0x16:
    case 0x17:
    case 0x1B:
    case 0x1C:
    case 0x1E:
    case TYPE_HIDDEN_OWN:
      return true;
    default:
      return false;
  }
}
