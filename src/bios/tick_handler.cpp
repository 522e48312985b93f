// The one-second countdown driven by the timer tick, and installing its INT 1Ch handler.
#include "bios/keyboard.h"

FarPtr gs_OldTickVector;
FarPtr gs_TickEntry;

namespace {

constexpr uint8_t TICK_VECTOR = 0x1C;
constexpr int16_t TICKS_PER_SECOND = 18;

}  // namespace

extern "C" void TickHandler() {
  if (gs_Countdown == 0 || gs_Countdown == -1) return;
  if (++gs_TickCount >= TICKS_PER_SECOND) {
    gs_TickCount = 0;
    --gs_Countdown;
  }
}

void InstallTickHandler() {
  // Installed twice, the handler would find itself in INT 1Ch and chain to itself for ever.
  if (!IsNullFar(gs_OldTickVector)) return;
  gs_OldTickVector = GetVector(TICK_VECTOR);
  SetVector(TICK_VECTOR, gs_TickEntry);
}

void RemoveTickHandler() {
  if (IsNullFar(gs_OldTickVector)) return;
  SetVector(TICK_VECTOR, gs_OldTickVector);
  gs_OldTickVector = MakeFar(0, 0);
}
