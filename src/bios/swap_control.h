// The private control function of the resident disk swap filter (INT 13h, AH = D0h).
#pragma once

#include <stdint.h>

constexpr uint8_t SWAP_OFF = 0x00;
constexpr uint8_t SWAP_ON = 0x01;
constexpr uint8_t SWAP_QUERY = 0xFE;
constexpr uint8_t SWAP_REMOVE = 0xFF;
// What a resident filter answers to SWAP_REMOVE (a BIOS without one answers with an error).
constexpr uint16_t SWAP_REMOVED = 0x00FF;

// AX after INT 13h with AH = D0h and AL = code. After a query: 0001h the filter is resident and
// on, 0000h resident and off, anything else (the BIOS's own error) no filter.
uint16_t SwapControl(uint8_t code);
