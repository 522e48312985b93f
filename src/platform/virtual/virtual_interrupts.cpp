// The interrupt vector table of the virtual PC and calls through it into host handlers.
#include <cstdio>
#include <cstdlib>

#include "platform/virtual/virtual_internal.h"
#include "platform/virtual/virtual_pc.h"

namespace vpc {
namespace {

HostHandler gs_Entries[ENTRY_COUNT];
uint16_t gs_EntryCount;
bool gs_InterruptsEnabled = true;
uint64_t gs_WorkCalls;

// What an unclaimed vector of a real BIOS does: return at once.
void ReturnOnly(RegisterBlock&, SegmentBlock&) {}

HostHandler EntryAt(FarPtr address) {
  if (address.segment != BIOS_SEGMENT || address.offset < ENTRY_OFFSET_FIRST) return nullptr;
  uint16_t index = static_cast<uint16_t>(address.offset - ENTRY_OFFSET_FIRST);
  return index < gs_EntryCount ? gs_Entries[index] : nullptr;
}

FarPtr VectorSlot(uint8_t n) {
  return MakeFar(0, static_cast<uint16_t>(n * 4));
}

// The keyboard BIOS and DOS's keyboard functions: a look for a key, not work.
bool LooksAtKeyboard(uint8_t n, const RegisterBlock& regs) {
  if (n == 0x16) return true;
  if (n != 0x21) return false;
  return (regs.ah >= 0x06 && regs.ah <= 0x08) || regs.ah == 0x0B || regs.ah == 0x0C;
}

}  // namespace

void Reset() {
  ResetMemory();
  ResetPorts();
  AttachVideoMemory(nullptr);
  gs_EntryCount = 0;
  gs_InterruptsEnabled = true;
  FarPtr iret = EntryAddress(ReturnOnly);
  for (int n = 0; n < 256; ++n) SetVector(static_cast<uint8_t>(n), iret);
  ResetDisks();
}

FarPtr EntryAddress(HostHandler handler) {
  for (uint16_t i = 0; i < gs_EntryCount; ++i) {
    if (gs_Entries[i] == handler) return MakeFar(BIOS_SEGMENT, ENTRY_OFFSET_FIRST + i);
  }
  if (gs_EntryCount == ENTRY_COUNT) {
    std::fprintf(stderr, "virtual PC: out of BIOS entry points\n");
    std::abort();
  }
  gs_Entries[gs_EntryCount] = handler;
  return MakeFar(BIOS_SEGMENT, static_cast<uint16_t>(ENTRY_OFFSET_FIRST + gs_EntryCount++));
}

void InstallHandler(uint8_t vector, HostHandler handler) {
  SetVector(vector, EntryAddress(handler));
}

bool InterruptsEnabled() {
  return gs_InterruptsEnabled;
}

uint64_t WorkCalls() {
  return gs_WorkCalls;
}

}  // namespace vpc

void CallHandler(FarPtr handler, RegisterBlock* regs, SegmentBlock* sregs) {
  vpc::HostHandler entry = vpc::EntryAt(handler);
  if (entry == nullptr) {
    // Only host functions are code in the virtual PC; anything else is a program fault.
    std::fprintf(stderr, "virtual PC: call to %04X:%04X, where there is no code\n", handler.segment,
                 handler.offset);
    std::abort();
  }
  SegmentBlock segments;
  SnapSegments(&segments);
  if (sregs != nullptr) {
    segments.es = sregs->es;
    segments.ds = sregs->ds;
  }
  regs->flags = FLAG_INTERRUPT | 0x0002;
  // An interrupt entry clears IF; the handler's IRET restores the caller's.
  bool enabled = vpc::gs_InterruptsEnabled;
  vpc::gs_InterruptsEnabled = false;
  entry(*regs, segments);
  vpc::gs_InterruptsEnabled = enabled;
  regs->carry = regs->flags & FLAG_CARRY;
  if (sregs != nullptr) {
    sregs->es = segments.es;
    sregs->ds = segments.ds;
  }
}

FarPtr InterruptEntry(InterruptRoutine routine) {
  return vpc::EntryAddress(routine);
}

void CallInterrupt(uint8_t n, RegisterBlock* regs, SegmentBlock* sregs) {
  if (!vpc::LooksAtKeyboard(n, *regs)) ++vpc::gs_WorkCalls;
  CallHandler(GetVector(n), regs, sregs);
}

void SnapSegments(SegmentBlock* sregs) {
  sregs->es = sregs->cs = sregs->ss = sregs->ds = vpc::PROGRAM_SEGMENT;
}

FarPtr GetVector(uint8_t n) {
  FarPtr slot = vpc::VectorSlot(n);
  return MakeFar(FarPeek16(FarAdd(slot, 2)), FarPeek16(slot));
}

void SetVector(uint8_t n, FarPtr address) {
  FarPtr slot = vpc::VectorSlot(n);
  bool enabled = vpc::gs_InterruptsEnabled;
  vpc::gs_InterruptsEnabled = false;
  FarPoke16(slot, address.offset);
  FarPoke16(FarAdd(slot, 2), address.segment);
  vpc::gs_InterruptsEnabled = enabled;
}

void DisableInterrupts() {
  vpc::gs_InterruptsEnabled = false;
}
void EnableInterrupts() {
  vpc::gs_InterruptsEnabled = true;
}
