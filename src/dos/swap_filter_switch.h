// The resident disk swap filter as the console's DOS side sees it: off while the program works on
// the raw disks, on again around every DOS file access and while DOS has the machine.
#pragma once

#include <cstdint>

// The swap filter found at start-up: 1 resident and on (only then is it switched), 0 resident
// and off, -1 none.
extern int16_t gs_SwapFilter;

// Asks whether a filter is resident and remembers the answer in gs_SwapFilter.
void SwapFilterProbe();
void SwapFilterSet(uint8_t state);
int SwapFilterEnterDos();  // the state before, 0 without a switched filter
void SwapFilterLeaveDos(int saved);
