// The two raw INT 13h disk primitives that every drive layer builds on.
#pragma once

#include <stdint.h>

#include "platform/pc.h"

// INT 13h function 00h on a drive: the BIOS status (AH).
uint8_t BiosDiskReset(uint8_t drive);

// INT 13h with a CHS address: AH = function, AL = count, CH = cylinder bits 0-7, CL = sector
// with cylinder bits 8-9 in bits 6-7, DH = head, DL = drive, ES:BX = buffer. For function 08h
// the returned CX and DX become the first two words of the buffer. The BIOS status (AH).
uint8_t BiosDiskChs(uint8_t function, uint8_t drive, uint16_t head, uint16_t cylinder,
                    uint16_t sector, uint8_t count, void* buffer);
