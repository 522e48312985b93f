// Virtual time, the timer interrupt, the BIOS tick counter and the console's form of the tick
// entry.
#include "platform/virtual/virtual_clock.h"

#include "platform/pc.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

const FarPtr BDA_TICKS = MakeFar(0x0040, 0x006C);
const FarPtr BDA_MIDNIGHT = MakeFar(0x0040, 0x0070);

// Ticks are 18.2 per second, so a millisecond is 182/10000 of a tick.
constexpr uint64_t TICK_PARTS_PER_MS = 182;
constexpr uint64_t PARTS_PER_TICK = 10000;

void SetBiosTickCount(uint32_t ticks) {
  FarPoke16(BDA_TICKS, static_cast<uint16_t>(ticks));
  FarPoke16(FarAdd(BDA_TICKS, 2), static_cast<uint16_t>(ticks >> 16));
}

// What a BIOS's timer interrupt does: count, roll over at midnight, then the user tick.
void Int08(RegisterBlock&, SegmentBlock&) {
  uint32_t ticks = BiosTickCount() + 1;
  if (ticks >= TICKS_PER_DAY) {
    ticks = 0;
    FarPoke8(BDA_MIDNIGHT, 1);
  }
  SetBiosTickCount(ticks);
  RegisterBlock regs = {};
  SegmentBlock sregs;
  SnapSegments(&sregs);
  CallInterrupt(0x1C, &regs, &sregs);
}

void ConsoleTickEntry(RegisterBlock& regs, SegmentBlock& sregs) {
  TickHandler();
  if (IsNullFar(gs_OldTickVector)) return;
  RegisterBlock chained = regs;
  SegmentBlock chainedSegments = sregs;
  CallHandler(gs_OldTickVector, &chained, &chainedSegments);
}

}  // namespace

void AttachClock() {
  gs_Pc.clock.tickParts = 0;
  SetBiosTickCount(0);
  FarPoke8(BDA_MIDNIGHT, 0);
  InstallHandler(0x08, Int08);
  gs_TickEntry = EntryAddress(ConsoleTickEntry);
}

void AdvanceClock(uint32_t ticks) {
  for (uint32_t i = 0; i < ticks; ++i) {
    if (!InterruptsEnabled()) continue;
    RegisterBlock regs = {};
    CallInterrupt(0x08, &regs, nullptr);
  }
}

void AdvanceClockMilliseconds(uint32_t milliseconds) {
  gs_Pc.clock.tickParts += milliseconds * TICK_PARTS_PER_MS;
  uint64_t ticks = gs_Pc.clock.tickParts / PARTS_PER_TICK;
  gs_Pc.clock.tickParts %= PARTS_PER_TICK;
  AdvanceClock(static_cast<uint32_t>(ticks));
}

uint32_t MillisecondsToNextTick() {
  uint64_t missing = PARTS_PER_TICK - gs_Pc.clock.tickParts;
  return static_cast<uint32_t>((missing + TICK_PARTS_PER_MS - 1) / TICK_PARTS_PER_MS);
}

uint32_t BiosTickCount() {
  return FarPeek16(BDA_TICKS) | static_cast<uint32_t>(FarPeek16(FarAdd(BDA_TICKS, 2))) << 16;
}

}  // namespace vpc

FarPtr KernelTickEntry() {
  return vpc::EntryAddress(vpc::ConsoleTickEntry);
}
