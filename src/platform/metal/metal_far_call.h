// The far call into a BIOS-style handler that CallInterrupt and CallHandler are made of.
#pragma once

#include "platform/pc.h"

// Loads AX-DI and BP from regs and ES/DS from sregs (when given), pushes the flags and far-calls
// handler with interrupts disabled, as an INT instruction enters it; stores the results back.
extern "C" void FarCall(FarPtr handler, RegisterBlock* regs, SegmentBlock* sregs);

// The offsets that metal_far_call.asm addresses.
static_assert(__builtin_offsetof(RegisterBlock, ax) == 0 &&
                  __builtin_offsetof(RegisterBlock, bx) == 2 &&
                  __builtin_offsetof(RegisterBlock, cx) == 4 &&
                  __builtin_offsetof(RegisterBlock, dx) == 6 &&
                  __builtin_offsetof(RegisterBlock, si) == 8 &&
                  __builtin_offsetof(RegisterBlock, di) == 10 &&
                  __builtin_offsetof(RegisterBlock, carry) == 12 &&
                  __builtin_offsetof(RegisterBlock, flags) == 14 &&
                  __builtin_offsetof(RegisterBlock, bp) == 16,
              "RegisterBlock as metal_far_call.asm lays it out");
static_assert(__builtin_offsetof(SegmentBlock, es) == 0 &&
                  __builtin_offsetof(SegmentBlock, ds) == 6,
              "SegmentBlock as metal_far_call.asm lays it out");
