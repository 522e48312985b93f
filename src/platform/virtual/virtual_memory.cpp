// Real-mode memory of the virtual PC and the windows through which the BIOS reaches host memory.
#include <cstring>

#include "platform/virtual/virtual_internal.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

// Far-pointer access to the PC's memory: every peek and poke ends in plain bytes, a window onto
// host memory, or the attached video device. HostAddress picks between them, and its null sends
// the access to the device, or gives FFh and drops the write when there is none. FarOf makes the
// windows that HostAddress later resolves. Words and fills go through the byte functions, so each
// byte is routed by itself.
constexpr uint32_t VIDEO_FIRST = 0xA0000;
constexpr uint32_t VIDEO_END = 0xC0000;
constexpr uint16_t VIDEO_SEGMENT = 0xA000;  // the whole segment lies in video memory

// The segment decides, not the physical address: DFFF:0010 is also physical E0000h but reaches
// plain memory.
bool IsWindow(uint16_t segment) {
  return segment >= WINDOW_SEGMENT_FIRST && segment < WINDOW_SEGMENT_FIRST + WINDOW_COUNT;
}

bool IsVideo(uint32_t physical) {
  return gs_Pc.memory.video != nullptr && physical >= VIDEO_FIRST && physical < VIDEO_END;
}

// Segment A000h, as the screen addresses the planes for every 8 pixels it paints: straight to
// the video device, without the checks for windows and low memory.
bool IsVideoSegment(FarPtr p) {
  return p.segment == VIDEO_SEGMENT && gs_Pc.memory.video != nullptr;
}

}  // namespace

uint8_t* Memory() {
  return gs_Pc.memory.bytes;
}

void ResetMemory() {
  std::memset(gs_Pc.memory.bytes, 0, sizeof gs_Pc.memory.bytes);
  std::memset(gs_Pc.memory.windows, 0, sizeof gs_Pc.memory.windows);
  gs_Pc.memory.nextWindow = 0;
}

void AttachVideoMemory(const MemoryDevice* device) {
  gs_Pc.memory.video = device;
}

uint8_t* HostAddress(FarPtr p) {
  if (IsWindow(p.segment)) {
    const uint8_t* base = gs_Pc.memory.windows[p.segment - WINDOW_SEGMENT_FIRST];
    return base == nullptr ? nullptr : const_cast<uint8_t*>(base) + p.offset;
  }
  uint32_t physical = Physical(p);
  if (IsVideo(physical)) return nullptr;
  // Even FFFF:FFFF gives 10FFEFh, below MEMORY_SIZE, so the index needs no check.
  return gs_Pc.memory.bytes + physical;
}

}  // namespace vpc

using vpc::HostAddress;

FarPtr FarOf(const void* p) {
  if (p == nullptr) return MakeFar(0, 0);
  uint16_t slot = vpc::gs_Pc.memory.nextWindow;
  // Windows are handed out in a ring, so an address holds only until 4096 further calls reuse its
  // slot: the 4097th call after a reset gets E000h again.
  vpc::gs_Pc.memory.nextWindow = static_cast<uint16_t>((slot + 1) % vpc::WINDOW_COUNT);
  vpc::gs_Pc.memory.windows[slot] = static_cast<const uint8_t*>(p);
  return MakeFar(static_cast<uint16_t>(vpc::WINDOW_SEGMENT_FIRST + slot), 0);
}

uint8_t FarPeek8(FarPtr p) {
  if (vpc::IsVideoSegment(p)) return vpc::gs_Pc.memory.video->read(vpc::Physical(p));
  // Video memory reached through another segment, as 9FFF:0010 for A0000h, comes back null here
  // and goes to the device below.
  if (uint8_t* host = HostAddress(p)) return *host;
  return vpc::gs_Pc.memory.video != nullptr ? vpc::gs_Pc.memory.video->read(vpc::Physical(p))
                                            : 0xFF;
}

void FarPoke8(FarPtr p, uint8_t value) {
  if (vpc::IsVideoSegment(p)) {
    vpc::gs_Pc.memory.video->write(vpc::Physical(p), value);
  } else if (uint8_t* host = HostAddress(p)) {
    *host = value;
  } else if (vpc::gs_Pc.memory.video != nullptr) {
    vpc::gs_Pc.memory.video->write(vpc::Physical(p), value);
  }
}

uint16_t FarPeek16(FarPtr p) {
  return static_cast<uint16_t>(FarPeek8(p) | FarPeek8(FarAdd(p, 1)) << 8);
}

void FarPoke16(FarPtr p, uint16_t value) {
  FarPoke8(p, static_cast<uint8_t>(value));
  FarPoke8(FarAdd(p, 1), static_cast<uint8_t>(value >> 8));
}

void FarFill8(FarPtr p, uint8_t value, uint16_t count) {
  for (; count > 0; --count, p = FarAdd(p, 1)) FarPoke8(p, value);
}
