// The virtual PC's video: a VGA with four 64 KiB planes at A0000h and the graphics controller
// (ports 3CEh/3CFh) and sequencer map mask (3C4h/3C5h), and the video BIOS (INT 10h): set mode
// 03h or 12h, the 8x16 font address, and teletype output, of which only the bell does something.
// Host-only code.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace vpc {

constexpr int VGA_WIDTH = 640;
constexpr int VGA_HEIGHT = 480;
constexpr uint32_t PLANE_SIZE = 0x10000;

// The BIOS 8x16 font in code page 437, generated from the same font as the glyph tables; the
// video BIOS copies it into low memory at FONT_ADDRESS.
extern const uint8_t BIOS_FONT[256 * 16];
constexpr uint16_t FONT_SEGMENT = 0xC000;
constexpr uint16_t FONT_OFFSET = 0x0000;

// The 16 colours of mode 12h's default palette, as 8-bit red, green, blue.
extern const uint8_t DEFAULT_PALETTE[16][3];

// Installs INT 10h, the VGA ports and video memory; call after Reset(). The VGA starts in mode 03h
// with empty planes and a bell count of 0.
void AttachVideo();

uint8_t VideoMode();   // the mode last set through INT 10h function 00h
uint32_t BellCount();  // bells rung through teletype output since AttachVideo
uint8_t PlaneByte(int plane, uint16_t offset);

// The 640x480 picture of the planes: one palette index per pixel, or three bytes (R, G, B).
void RenderIndices(uint8_t* out);  // VGA_WIDTH * VGA_HEIGHT bytes
void RenderRgb(uint8_t* out);      // VGA_WIDTH * VGA_HEIGHT * 3 bytes
// RenderIndices of rows [first, end) alone, into their places in out.
void RenderIndexRows(uint8_t* out, int first, int end);

// The rows of the picture that changed since the previous call (all of them after a mode set),
// as [*first, *end); false when none did. For the one front end that shows the picture: each
// call starts a new count.
bool TakeChangedRows(int* first, int* end);

}  // namespace vpc
