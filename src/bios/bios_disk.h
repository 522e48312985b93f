// The two raw INT 13h disk primitives that every drive layer builds on.
#pragma once

#include <stdint.h>

#include "platform/pc.h"

// INT 13h function 00h on a drive: the BIOS status (AH).
uint8_t BiosDiskReset(uint8_t drive);

// INT 13h function 08h (drive parameters) for a drive: the registers it answers in (CH/CL
// the last cylinder and sectors per track, DH the last head, DL the drive count, the carry).
void BiosDiskParameters(uint8_t drive, RegisterBlock* regs);

// INT 13h with a CHS address: AH = function, AL = count, CH = cylinder bits 0-7, CL = sector
// with cylinder bits 8-9 in bits 6-7, DH = head, DL = drive, ES:BX = buffer. For function 08h
// the returned CX and DX become the first two words of the buffer. The BIOS status (AH).
uint8_t BiosDiskChs(uint8_t function, uint8_t drive, uint16_t head, uint16_t cylinder,
                    uint16_t sector, uint8_t count, void* buffer);

// The extensions' service for function 02h-04h (as 42h-44h, AL = 0: no verify after a write):
// DS:SI = a disk address packet for count sectors at lba. The BIOS status (AH).
uint8_t BiosDiskExtended(uint8_t function, uint8_t drive, uint8_t count, uint32_t lba,
                         void* buffer);

constexpr uint8_t EXTENDED_PARAMETERS_SIZE = 0x1E;

// INT 13h function 48h into a 30-byte result buffer, whose first byte is set to its size and
// the rest to 0 first. The BIOS status (AH).
uint8_t BiosDiskExtendedParameters(uint8_t drive, void* buffer);
