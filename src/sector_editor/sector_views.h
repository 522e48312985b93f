// The sector editor's screens: the three displays of the current sector and the byte editor on
// the hexadecimal display.
#pragma once

#include <stdint.h>

// Draws the display mode (DISPLAY_*) of the sector at lba held in buffer; the hexadecimal
// display shows half (0 or 1). The position line, the help and the message line go with it.
void ShowSector(uint32_t lba, const uint8_t* buffer, int half, int mode);

// Edits a copy of buffer, the sector at lba, byte by byte from the start of half; changes are
// written (after the question) and then taken into buffer. Returns the half shown last.
int EditSectorBytes(uint32_t lba, uint8_t* buffer, int half);
