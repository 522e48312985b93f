// Variables that live inside the kernel's data block (bootmgr/kernel_data.h) rather than on
// their own. The block is a packed structure whose 16-bit fields may sit at odd addresses, so
// they are typed as words of alignment 1: code that uses them through these names reads and
// writes them as any other variable, and the compiler never assumes an alignment that the block
// cannot give. The names are references bound to the block's fields by bootmgr/kernel_data.cpp.
#pragma once

#include <stdint.h>

typedef uint16_t KernelWord __attribute__((aligned(1)));
typedef int16_t KernelInt16 __attribute__((aligned(1)));
