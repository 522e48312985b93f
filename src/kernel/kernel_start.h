// The kernel's C++ entry, called by the entry stub once segments, data and stack are set up.
#pragma once

#include <stdint.h>

extern "C" void KernelStart(uint8_t bootDrive);
