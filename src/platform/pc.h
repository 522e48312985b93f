// The PC as the platform-neutral code sees it: interrupts called with a register block, the
// interrupt vector table, I/O ports and memory that the BIOS reads or writes for us.
//
// Two implementations: platform/metal (a real PC in real mode) and platform/virtual (the
// console's virtual PC). This header stays freestanding: the boot-time kernel includes it.
#pragma once

#include <stdint.h>

// General registers for and from an interrupt. The byte halves of AX-DX are addressed as usual.
struct RegisterBlock {
  union {
    uint16_t ax;
    struct {
      uint8_t al, ah;
    };
  };
  union {
    uint16_t bx;
    struct {
      uint8_t bl, bh;
    };
  };
  union {
    uint16_t cx;
    struct {
      uint8_t cl, ch;
    };
  };
  union {
    uint16_t dx;
    struct {
      uint8_t dl, dh;
    };
  };
  uint16_t si;
  uint16_t di;
  uint16_t carry;  // 0 or 1 after the call
  uint16_t flags;  // the flags after the call
  uint16_t bp;     // behind the eight words: the video BIOS returns its font address in ES:BP
};
static_assert(sizeof(RegisterBlock) == 18, "AX to flags in eight 16-bit words, then BP");

// Segment registers. Only ES and DS are loaded before a call and stored after it.
struct SegmentBlock {
  uint16_t es;
  uint16_t cs;
  uint16_t ss;
  uint16_t ds;
};
static_assert(sizeof(SegmentBlock) == 8, "four 16-bit words");

constexpr uint16_t FLAG_CARRY = 0x0001;
constexpr uint16_t FLAG_ZERO = 0x0040;
constexpr uint16_t FLAG_INTERRUPT = 0x0200;

// A real-mode address, laid out as an interrupt vector is (offset first).
struct FarPtr {
  uint16_t offset;
  uint16_t segment;
};
static_assert(sizeof(FarPtr) == 4, "a vector is four bytes");

inline bool IsNullFar(FarPtr p) {
  return p.offset == 0 && p.segment == 0;
}
inline FarPtr MakeFar(uint16_t segment, uint16_t offset) {
  FarPtr p;
  p.offset = offset;
  p.segment = segment;
  return p;
}
inline FarPtr FarAdd(FarPtr p, uint16_t bytes) {
  p.offset = static_cast<uint16_t>(p.offset + bytes);
  return p;
}

// The address under which the BIOS reaches a piece of the program's own memory (a sector buffer,
// a disk address packet). Valid until the next interrupt call returns.
FarPtr FarOf(const void* p);

// Memory reached through a segment: the BIOS data area, video memory, a vector's target; and the
// I/O ports. The boot kernel has them inline.
#ifdef KORVANA_METAL
#include "platform/metal/metal_access.h"
#else
uint8_t FarPeek8(FarPtr p);
uint16_t FarPeek16(FarPtr p);
void FarPoke8(FarPtr p, uint8_t value);
void FarPoke16(FarPtr p, uint16_t value);
void FarFill8(FarPtr p, uint8_t value, uint16_t count);  // count bytes from p on, offsets wrapping
uint8_t inb(uint16_t port);
void outb(uint16_t port, uint8_t value);
#endif

// Loads AX-DI and BP from regs and, when sregs is given, ES and DS from it; pushes the flags and
// far-calls the address in interrupt vector n; stores AX-DI, BP, carry and flags into regs, ES and
// DS into sregs. All other registers of the caller are preserved.
void CallInterrupt(uint8_t n, RegisterBlock* regs, SegmentBlock* sregs);

// The same for a handler address taken from the vector table earlier (chaining to the handler
// that an installed one replaced).
void CallHandler(FarPtr handler, RegisterBlock* regs, SegmentBlock* sregs);

// An interrupt routine written in C++, which gets and answers the registers as a handler does,
// and the address under which the vector table can hold it. Only the console has such
// routines (its DOS hooks); the kernel's interrupt entries are assembly stubs.
using InterruptRoutine = void (*)(RegisterBlock& regs, SegmentBlock& sregs);
FarPtr InterruptEntry(InterruptRoutine routine);

void SnapSegments(SegmentBlock* sregs);
FarPtr GetVector(uint8_t n);
void SetVector(uint8_t n, FarPtr address);  // with interrupts disabled for the two word writes

// Makes the writes that reached a BIOS drive durable before the caller goes on: 0, or a BIOS
// status when they may be lost. On a real PC an INT 13h write returns when the drive has the
// data, so there is nothing to do; the virtual PC's drives are host files behind a page cache.
uint8_t FlushDisk(uint8_t drive);

void DisableInterrupts();
void EnableInterrupts();

// Hands the machine to the boot sector at 0000h:7C00h as a standard MBR does: DL = drive,
// SI = BP = entry (the chosen partition entry inside the table copy at 0000h:0600h), BX = SP =
// 7C00h, DS = ES = SS = 0. Never returns; the virtual PC ends the run with vpc::BootSectorEntered.
extern "C" [[noreturn]] void EnterBootSector(uint8_t drive, uint16_t entry);

// The boot-time kernel's form of the timer tick entry (bios/keyboard.h): it loads the kernel's
// data segment 8000h. The virtual PC has one entry that serves the console and the kernel alike.
FarPtr KernelTickEntry();
// What a tick entry runs, defined above the seam by the BIOS tick service: the countdown's
// handler, the handler it chains to, and the entry InstallTickHandler puts into INT 1Ch.
extern "C" void TickHandler();
extern FarPtr gs_OldTickVector;
extern FarPtr gs_TickEntry;
