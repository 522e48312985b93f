// The interrupt vector table of the virtual PC and calls through it into host handlers.
#include <cstdio>
#include <cstdlib>

#include "platform/virtual/virtual_internal.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

// What an unclaimed vector of a real BIOS does: return at once.
void ReturnOnly(RegisterBlock&, SegmentBlock&) {}

// Undoes EntryAddress: the offset less ENTRY_OFFSET_FIRST is the index into entries. An address
// outside BIOS_SEGMENT, below the first entry or past the last one handed out gives null, which
// makes CallHandler abort.
HostHandler EntryAt(FarPtr address) {
  if (address.segment != BIOS_SEGMENT || address.offset < ENTRY_OFFSET_FIRST) return nullptr;
  uint16_t index = static_cast<uint16_t>(address.offset - ENTRY_OFFSET_FIRST);
  return index < gs_Pc.interrupts.entryCount ? gs_Pc.interrupts.entries[index] : nullptr;
}

// Four bytes per vector from 0000:0000: INT 21h has its offset word at 0000:0084 and its segment
// word at 0000:0086.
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
  // Addresses handed out before lose their meaning here, since numbering starts again. ReturnOnly
  // then takes entry 0, so the loop below points the whole table at the first entry.
  gs_Pc.interrupts.entryCount = 0;
  gs_Pc.interrupts.enabled = true;
  FarPtr iret = EntryAddress(ReturnOnly);
  for (int n = 0; n < 256; ++n) SetVector(static_cast<uint8_t>(n), iret);
  ResetDisks();
}

// A handler already in the table gets its old address back, so installing it again uses up no
// entry.
FarPtr EntryAddress(HostHandler handler) {
  for (uint16_t i = 0; i < gs_Pc.interrupts.entryCount; ++i) {
    if (gs_Pc.interrupts.entries[i] == handler)
      return MakeFar(BIOS_SEGMENT, ENTRY_OFFSET_FIRST + i);
  }
  if (gs_Pc.interrupts.entryCount == ENTRY_COUNT) {
    std::fprintf(stderr, "virtual PC: out of BIOS entry points\n");
    std::abort();
  }
  gs_Pc.interrupts.entries[gs_Pc.interrupts.entryCount] = handler;
  return MakeFar(BIOS_SEGMENT,
                 static_cast<uint16_t>(ENTRY_OFFSET_FIRST + gs_Pc.interrupts.entryCount++));
}

void InstallHandler(uint8_t vector, HostHandler handler) {
  SetVector(vector, EntryAddress(handler));
}

bool InterruptsEnabled() {
  return gs_Pc.interrupts.enabled;
}

// Counts what goes through CallInterrupt; a direct CallHandler leaves it unchanged.
uint64_t WorkCalls() {
  return gs_Pc.interrupts.workCalls;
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
  // Only ES and DS pass in and out. With a null sregs the handler sees PROGRAM_SEGMENT in both,
  // and its changes to them are dropped.
  if (sregs != nullptr) {
    segments.es = sregs->es;
    segments.ds = sregs->ds;
  }
  // The caller's flags are replaced, so carry is clear on entry and set afterwards only if the
  // handler sets it.
  regs->flags = FLAG_INTERRUPT | 0x0002;
  // An interrupt entry clears IF; the handler's IRET restores the caller's.
  bool enabled = vpc::gs_Pc.interrupts.enabled;
  vpc::gs_Pc.interrupts.enabled = false;
  entry(*regs, segments);
  vpc::gs_Pc.interrupts.enabled = enabled;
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
  // Tested before the call, because the handler may overwrite AH.
  if (!vpc::LooksAtKeyboard(n, *regs)) ++vpc::gs_Pc.interrupts.workCalls;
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
  // The flag stays off while the slot holds a new offset beside an old segment. Restoring the
  // saved state, not simply enabling, keeps a caller's own DisableInterrupts in force.
  bool enabled = vpc::gs_Pc.interrupts.enabled;
  vpc::gs_Pc.interrupts.enabled = false;
  FarPoke16(slot, address.offset);
  FarPoke16(FarAdd(slot, 2), address.segment);
  vpc::gs_Pc.interrupts.enabled = enabled;
}

void DisableInterrupts() {
  vpc::gs_Pc.interrupts.enabled = false;
}
void EnableInterrupts() {
  vpc::gs_Pc.interrupts.enabled = true;
}
