// The partition type names: one text per system ID (0-255) and for the boot menu entry states
// 256-259. Shared with the boot-time kernel, so it uses no library and allocates nothing.
#pragma once

#include <stdint.h>

constexpr int TYPE_NAME_COUNT = 260;
constexpr int TYPE_NAME_UNKNOWN = 256;  // a system ID without a name of its own
constexpr int TYPE_NAME_FLOPPY = 257;
constexpr int TYPE_NAME_NO_BACKUP_ID = 258;
constexpr int TYPE_NAME_NOT_BOOTABLE = 259;

// The name of a type ID or entry state, index 0-259; any other index gives the unknown name.
const char* TypeName(int index);
// 1 when the system ID has a name of its own (the hidden types' common name included).
int HasTypeName(int type);
