// Disk writes on a real PC: the BIOS returns from an INT 13h write when the drive has the data,
// so a flush has nothing left to do.
#include "platform/pc.h"

uint8_t FlushDisk(uint8_t) {
  return 0;
}
