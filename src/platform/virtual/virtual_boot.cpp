/*
 * Leaves by throwing, which keeps the declaration's noreturn promise; the exception carries both
 * arguments unchecked.
 */
#include "platform/virtual/virtual_boot.h"

#include "platform/pc.h"

extern "C" void EnterBootSector(uint8_t drive, uint16_t entry) {
  throw vpc::BootSectorEntered{drive, entry};
}
