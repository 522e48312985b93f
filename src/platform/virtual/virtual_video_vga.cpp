// The VGA model: four planes behind A0000h-AFFFFh, the 32-bit latch that every read loads, the
// graphics controller's write modes 0-3 and read modes 0-1, and the sequencer's map mask.
#include <cstring>

#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"
#include "platform/virtual/virtual_video.h"
#include "platform/virtual/virtual_video_internal.h"

namespace vpc {

// Models the VGA as one 32-bit word per address, with a byte for each plane, so that masks and
// logic work on all four planes at once. Register writes through the ports set how a memory access
// behaves; a memory read loads the latch, and a later write merges its data with that latch under
// the bit mask, then with the cell under the map mask. The render functions turn the planes into
// pixels, and TakeChangedRows compares them with its own copy. All state lives in gs_Pc.video, and
// ResetVga must run before writes can reach a plane.
const uint8_t DEFAULT_PALETTE[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

constexpr uint32_t PLANES_FIRST = 0xA0000;
constexpr uint32_t BYTES_PER_ROW = VGA_WIDTH / 8;
constexpr uint16_t GC_INDEX = 0x3CE;
constexpr uint16_t SEQ_INDEX = 0x3C4;

// Graphics controller registers.
enum : uint8_t {
  GC_SET_RESET = 0,
  GC_ENABLE_SET_RESET = 1,
  GC_COLOR_COMPARE = 2,
  GC_DATA_ROTATE = 3,
  GC_READ_MAP = 4,
  GC_MODE = 5,
  GC_MISC = 6,
  GC_COLOR_DONT_CARE = 7,
  GC_BIT_MASK = 8,
  GC_COUNT = 9,
};
constexpr uint8_t SEQ_MAP_MASK = 2;
constexpr uint8_t SEQ_COUNT = 5;

// The order is that of the function field, bits 3-4 of the data rotate register, which Combine
// compares with these values.
enum Function : uint8_t { REPLACE, AND, OR, XOR };

// Four plane bits spread to a word: byte p is FFh when bit p is set.
constexpr uint32_t SpreadBits(unsigned bits) {
  return ((bits & 1) ? 0x000000FFu : 0) | ((bits & 2) ? 0x0000FF00u : 0) |
         ((bits & 4) ? 0x00FF0000u : 0) | ((bits & 8) ? 0xFF000000u : 0);
}
constexpr uint32_t SPREAD[16] = {
    SpreadBits(0),  SpreadBits(1),  SpreadBits(2),  SpreadBits(3),  SpreadBits(4),  SpreadBits(5),
    SpreadBits(6),  SpreadBits(7),  SpreadBits(8),  SpreadBits(9),  SpreadBits(10), SpreadBits(11),
    SpreadBits(12), SpreadBits(13), SpreadBits(14), SpreadBits(15),
};

// The same byte for all four planes: 3Ch becomes 3C3C3C3Ch.
constexpr uint32_t Replicate(uint8_t b) {
  return b * 0x01010101u;
}

// Rotates right by the low three bits of the register: 81h by 3 gives 10h from the right shift and
// 20h from the left one, together 30h.
uint8_t Rotate(uint8_t b) {
  unsigned count = gs_Pc.video.vga.gc[GC_DATA_ROTATE] & 7;
  return static_cast<uint8_t>(b >> count | b << ((8 - count) & 7));
}

// The ALU between the source and the latch, then the bit mask choosing between the result and
// the latch.
uint32_t Combine(uint32_t source, uint32_t mask) {
  uint32_t latch = gs_Pc.video.vga.latch;
  switch ((gs_Pc.video.vga.gc[GC_DATA_ROTATE] >> 3) & 3) {
    case AND:
      source &= latch;
      break;
    case OR:
      source |= latch;
      break;
    case XOR:
      source ^= latch;
      break;
    default:
      break;
  }
  // Bits outside the mask come from the latch, not from the cell written. A program that wants to
  // keep them must read the same address first.
  return (source & mask) | (latch & ~mask);
}

// What a write puts into the planes before the map mask applies.
uint32_t WriteResult(uint8_t value) {
  const uint8_t* gc = gs_Pc.video.vga.gc;
  uint32_t bitMask = Replicate(gc[GC_BIT_MASK]);
  switch (gc[GC_MODE] & 3) {
    case 0: {
      // Planes enabled here take their set/reset bit instead of the written byte: enable 0Fh with
      // set/reset 5 gives 00FF00FFh whatever the value.
      uint32_t fixed = SPREAD[gc[GC_ENABLE_SET_RESET] & 0x0F];
      uint32_t source =
          (Replicate(Rotate(value)) & ~fixed) | (SPREAD[gc[GC_SET_RESET] & 0x0F] & fixed);
      return Combine(source, bitMask);
    }
    case 1:
      // Value, function and bit mask play no part: a read followed by a write copies 8 pixels in
      // all enabled planes.
      return gs_Pc.video.vga.latch;
    case 2:
      return Combine(SPREAD[value & 0x0F], bitMask);
    default:
      // Write mode 3: the rotated value narrows the bit mask, and the colour comes from set/reset
      // without regard to its enable register.
      return Combine(SPREAD[gc[GC_SET_RESET] & 0x0F], Replicate(Rotate(value)) & bitMask);
  }
}

void WritePlanes(uint16_t offset, uint8_t value) {
  const uint8_t* gc = gs_Pc.video.vga.gc;
  uint32_t result;
  // 18h covers the function field, zero for REPLACE. The rotate count may be anything, as write
  // mode 2 does not rotate, so the result equals that of WriteResult.
  if ((gc[GC_MODE] & 3) == 2 && (gc[GC_DATA_ROTATE] & 0x18) == 0) {
    // The screen's own writes: write mode 2 replacing the masked bits. Kept short: every
    // 8 pixels drawn take two of them.
    uint32_t mask = Replicate(gc[GC_BIT_MASK]);
    result = (SPREAD[value & 0x0F] & mask) | (gs_Pc.video.vga.latch & ~mask);
  } else {
    result = WriteResult(value);
  }
  uint32_t& cell = gs_Pc.video.vga.planes[offset];
  // Planes that the map mask leaves out keep their old bytes: map mask 1 changes only the low byte
  // of the cell.
  cell = (cell & ~gs_Pc.video.vga.planeMask) | (result & gs_Pc.video.vga.planeMask);
}

uint8_t ReadPlanes(uint16_t offset) {
  const uint8_t* gc = gs_Pc.video.vga.gc;
  // The latch loads in both read modes, so a read matters to the next write even when its result
  // is thrown away.
  gs_Pc.video.vga.latch = gs_Pc.video.vga.planes[offset];
  if ((gc[GC_MODE] & 0x08) == 0) {
    return static_cast<uint8_t>(gs_Pc.video.vga.latch >> 8 * (gc[GC_READ_MAP] & 3));
  }
  // Colour compare: a bit is set where every plane that counts matches the compare colour.
  uint32_t differ = (gs_Pc.video.vga.latch ^ SPREAD[gc[GC_COLOR_COMPARE] & 0x0F]) &
                    SPREAD[gc[GC_COLOR_DONT_CARE] & 0x0F];
  // Folds the four plane bytes into the lowest, so a difference in any counted plane clears the
  // pixel's bit. With no plane counted the answer is FFh.
  return static_cast<uint8_t>(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

void WriteSeq(uint8_t index, uint8_t value) {
  gs_Pc.video.vga.seq[index] = value;
  // planeMask is derived from this register, so changes to seq must come through here or writes
  // would use the old mask.
  if (index == SEQ_MAP_MASK) gs_Pc.video.vga.planeMask = SPREAD[value & 0x0F];
}

uint8_t MemoryRead(uint32_t physical) {
  // The device is also asked for B0000h-BFFFFh, where no plane lies. The unsigned difference
  // rejects addresses on either side with one comparison.
  uint32_t offset = physical - PLANES_FIRST;
  return offset < PLANE_SIZE ? ReadPlanes(static_cast<uint16_t>(offset)) : 0xFF;
}

void MemoryWrite(uint32_t physical, uint8_t value) {
  uint32_t offset = physical - PLANES_FIRST;
  if (offset < PLANE_SIZE) WritePlanes(static_cast<uint16_t>(offset), value);
}

// Each controller has an index port and, one above it, the data port of the indexed register.
uint8_t GcRead(uint16_t port) {
  if ((port & 1) == 0) return gs_Pc.video.vga.gcIndex;
  return gs_Pc.video.vga.gcIndex < GC_COUNT ? gs_Pc.video.vga.gc[gs_Pc.video.vga.gcIndex] : 0xFF;
}

void GcWrite(uint16_t port, uint8_t value) {
  if ((port & 1) != 0) {
    gs_Pc.video.vga.gc[gs_Pc.video.vga.gcIndex] = value;
  } else {
    // Four bits keep the index inside gc[16], so the data port can store unchecked; registers 9-15
    // take a value but read as FFh.
    gs_Pc.video.vga.gcIndex = value & 0x0F;
  }
}

uint8_t SeqRead(uint16_t port) {
  if ((port & 1) == 0) return gs_Pc.video.vga.seqIndex;
  return gs_Pc.video.vga.seqIndex < SEQ_COUNT ? gs_Pc.video.vga.seq[gs_Pc.video.vga.seqIndex]
                                              : 0xFF;
}

void SeqWrite(uint16_t port, uint8_t value) {
  if ((port & 1) != 0) {
    WriteSeq(gs_Pc.video.vga.seqIndex, value);
  } else {
    gs_Pc.video.vga.seqIndex = value & 0x07;
  }
}

// The attached pointers are kept, so these must outlive the call that attaches them.
const MemoryDevice VGA_MEMORY = {MemoryRead, MemoryWrite};
const PortDevice GC_PORTS = {GcRead, GcWrite};
const PortDevice SEQ_PORTS = {SeqRead, SeqWrite};

}  // namespace

void AttachVga() {
  AttachVideoMemory(&VGA_MEMORY);
  AttachPorts(SEQ_INDEX, 2, &SEQ_PORTS);
  AttachPorts(GC_INDEX, 2, &GC_PORTS);
}

void ResetVga(bool clearPlanes) {
  if (clearPlanes) std::memset(gs_Pc.video.vga.planes, 0, sizeof gs_Pc.video.vga.planes);
  // Makes the next TakeChangedRows report the whole picture, even when the planes were kept.
  gs_Pc.video.seen.allChanged = true;
  gs_Pc.video.vga.latch = 0;
  std::memset(gs_Pc.video.vga.gc, 0, sizeof gs_Pc.video.vga.gc);
  gs_Pc.video.vga.gc[GC_MISC] = 0x05;
  gs_Pc.video.vga.gc[GC_COLOR_DONT_CARE] = 0x0F;
  // With a mask of 0, write modes 0, 2 and 3 would put back nothing but the latch.
  gs_Pc.video.vga.gc[GC_BIT_MASK] = 0xFF;
  gs_Pc.video.vga.gcIndex = 0;
  for (uint8_t index = 0; index < sizeof gs_Pc.video.vga.seq; ++index) WriteSeq(index, 0);
  // The loop has just set the map mask to 0, which would block every plane; this enables all four.
  WriteSeq(SEQ_MAP_MASK, 0x0F);
  gs_Pc.video.vga.seqIndex = 0;
}

uint8_t PlaneByte(int plane, uint16_t offset) {
  return static_cast<uint8_t>(gs_Pc.video.vga.planes[offset] >> 8 * (plane & 3));
}

void RenderIndexRows(uint8_t* out, int first, int end) {
  // out is the start of the whole picture, not of row first. The caller keeps first and end within
  // 0 to VGA_HEIGHT.
  const uint32_t* row = gs_Pc.video.vga.planes + first * BYTES_PER_ROW;
  out += first * VGA_WIDTH;
  for (int y = first; y < end; ++y, row += BYTES_PER_ROW) {
    for (uint32_t column = 0; column < BYTES_PER_ROW; ++column) {
      uint32_t v = row[column];
      // Bit 7 is the leftmost pixel, and plane p gives bit p of its colour: the word 80000080h
      // starts with a pixel of 1 + 8 = 9, followed by seven of 0.
      for (int bit = 7; bit >= 0; --bit) {
        *out++ = static_cast<uint8_t>((v >> bit & 1) | (v >> (bit + 8) & 1) << 1 |
                                      (v >> (bit + 16) & 1) << 2 | (v >> (bit + 24) & 1) << 3);
      }
    }
  }
}

void RenderIndices(uint8_t* out) {
  RenderIndexRows(out, 0, VGA_HEIGHT);
}

void RenderRgb(uint8_t* out) {
  // Shared by all calls, so two must not run at the same time. The indices stay within 0-15, the
  // size of the palette.
  static uint8_t indices[VGA_WIDTH * VGA_HEIGHT];
  RenderIndices(indices);
  for (uint8_t index : indices) {
    std::memcpy(out, DEFAULT_PALETTE[index], 3);
    out += 3;
  }
}

// Gives one span, which includes unchanged rows in between: changes in rows 10 and 20 give [10,
// 21). When nothing changed, the outputs are left untouched.
bool TakeChangedRows(int* first, int* end) {
  constexpr size_t ROW_BYTES = BYTES_PER_ROW * sizeof(uint32_t);
  int firstRow = VGA_HEIGHT, endRow = 0;
  for (int y = 0; y < VGA_HEIGHT; ++y) {
    const uint32_t* now = gs_Pc.video.vga.planes + y * BYTES_PER_ROW;
    uint32_t* seen = gs_Pc.video.seen.planes + y * BYTES_PER_ROW;
    if (!gs_Pc.video.seen.allChanged && std::memcmp(now, seen, ROW_BYTES) == 0) continue;
    // Copied even when allChanged skips the comparison, so that the next call compares with what
    // this one reported.
    std::memcpy(seen, now, ROW_BYTES);
    if (firstRow == VGA_HEIGHT) firstRow = y;
    endRow = y + 1;
  }
  gs_Pc.video.seen.allChanged = false;
  if (endRow == 0) return false;
  *first = firstRow;
  *end = endRow;
  return true;
}

}  // namespace vpc
