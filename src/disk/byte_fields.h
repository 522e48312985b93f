// Little-endian fields of on-disk records (tables, boot sectors, FAT entries, directory entries):
// read and written a byte at a time, so that a field at any offset serves. Freestanding. Static:
// each file has its own copy, since an inline function of a header comes in a COMDAT group,
// which the kernel's link (every unplaced section an error) does not take.
#pragma once

#include <stdint.h>

static inline uint16_t ReadWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

static inline uint32_t ReadDword(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

static inline void WriteWord(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

static inline void WriteDword(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
