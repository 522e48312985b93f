// The program's own master boot record code and the MBR rebuild.
#pragma once

#include <stdint.h>

#include "disk/drives.h"

constexpr int MBR_CODE_SIZE = 361;
constexpr int MBR_CODE_AREA = 0x1A0;  // bytes 0 .. 19Fh: the code, then zeros

// Puts the code into bytes 0-168h of a sector buffer and zeros 169h-19Fh; the saved-type
// bytes, the table and the signature stay. Returns MBR_CODE_SIZE.
int InstallMbrCode(uint8_t* sector);
// Rewrites the code area of the drive's MBR: 0, -1 when the read failed, else the write status.
int RebuildMbr(DriveInfo* drive);
