// The virtual PC's timer: virtual time that advances only when asked, delivering the timer
// interrupt (INT 08h, which counts the BIOS tick counter and calls INT 1Ch) 18.2 times per second
// of virtual time while interrupts are enabled. Host-only code.
#pragma once

#include <cstdint>

namespace vpc {

// The BIOS tick counter at 0040h:006Ch and its midnight flag at 0040h:0070h.
constexpr uint32_t TICKS_PER_DAY = 0x1800B0;

// Installs INT 08h, zeroes the tick counter and points gs_TickEntry at the console's form of the
// tick entry. Call after Reset.
void AttachClock();

// Lets n timer ticks pass. While interrupts are disabled the ticks pass unseen, as lost timer
// interrupts do.
void AdvanceClock(uint32_t ticks);

// Lets time pass at 18.2 ticks per second; fractions of a tick are carried to the next call, so
// ten calls of 100 ms give the same ticks as one of a second.
void AdvanceClockMilliseconds(uint32_t milliseconds);

uint32_t BiosTickCount();

// The virtual milliseconds until AdvanceClockMilliseconds delivers the next tick (1 to 55): how
// long a front end with nothing else to do may sleep.
uint32_t MillisecondsToNextTick();

}  // namespace vpc
