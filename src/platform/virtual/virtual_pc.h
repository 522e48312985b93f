// The console's virtual PC: low memory with the interrupt vector table, BIOS entry points that
// are host functions, and the hooks through which its devices (drives, video, keyboard, clock)
// attach. Host-only code.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace vpc {

// Real-mode memory: 1 MiB plus the high memory area that FFFF:FFFF reaches.
constexpr uint32_t MEMORY_SIZE = 0x110000;

// Segments E000h-EFFFh name windows onto host memory handed out by FarOf; physical memory in that
// range is never used by the virtual PC.
constexpr uint16_t WINDOW_SEGMENT_FIRST = 0xE000;
constexpr uint16_t WINDOW_COUNT = 0x1000;

// BIOS entry points live at F000h:8000h and up, one byte each.
constexpr uint16_t BIOS_SEGMENT = 0xF000;
constexpr uint16_t ENTRY_OFFSET_FIRST = 0x8000;
constexpr uint16_t ENTRY_COUNT = 0x400;

// The segment the program itself runs in when a call passes no segment block.
constexpr uint16_t PROGRAM_SEGMENT = 0x0800;

// An interrupt handler of the virtual PC: gets the registers as CallInterrupt loaded them and
// answers in them (the carry in bit 0 of flags; CallInterrupt derives regs.carry).
using HostHandler = void (*)(RegisterBlock& regs, SegmentBlock& sregs);

// Empties memory and points every vector at a handler that only returns; devices install their
// own vectors afterwards.
void Reset();

uint8_t* Memory();  // MEMORY_SIZE bytes

// The host pointer behind a real-mode address: physical memory or a FarOf window. Null for
// addresses a device owns (video memory) or a window that was never handed out.
uint8_t* HostAddress(FarPtr p);

// Video memory at A0000h-BFFFFh belongs to the video model once it attaches.
struct MemoryDevice {
  uint8_t (*read)(uint32_t physical);
  void (*write)(uint32_t physical, uint8_t value);
};
void AttachVideoMemory(const MemoryDevice* device);

// The address of a host function as a BIOS entry point; the same function gets the same address.
FarPtr EntryAddress(HostHandler handler);
void InstallHandler(uint8_t vector, HostHandler handler);

bool InterruptsEnabled();

// Interrupt calls the program made that are work, not a look at the keyboard: every vector but
// the keyboard BIOS (16h) and DOS's keyboard functions (INT 21h 06h-08h, 0Bh, 0Ch). A front end
// that finds this count unchanged since it last returned knows that the program only polls.
uint64_t WorkCalls();

// I/O ports that a device answers; reads of other ports give FFh, writes to them are dropped.
struct PortDevice {
  uint8_t (*read)(uint16_t port);
  void (*write)(uint16_t port, uint8_t value);
};
void AttachPorts(uint16_t first, uint16_t count, const PortDevice* device);

inline uint32_t Physical(FarPtr p) {
  return (static_cast<uint32_t>(p.segment) << 4) + p.offset;
}

}  // namespace vpc
