// A check that a call preserves the registers its caller relies on (register_probe.asm).
#pragma once

#include <stdint.h>

#include "platform/pc.h"

using InterruptCall = void (*)(uint8_t n, RegisterBlock* regs, SegmentBlock* sregs);

// Bits of the registers that the call changed: 1 EBX, 2 ESI, 4 EDI, 8 EBP, 10h ESP, 20h DS,
// 40h ES, 80h FS, 100h GS, 200h SS.
extern "C" uint16_t ClobberedAcross(InterruptCall call, uint8_t n, RegisterBlock* regs,
                                    SegmentBlock* sregs);
