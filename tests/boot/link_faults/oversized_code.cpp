// A kernel whose code fills its whole segment, leaving no room for the data's load image: its link
// must fail.
#include "kernel/kernel_start.h"

asm(".section .text.Filler, \"ax\", @progbits\n"
    ".globl Filler\n"
    "Filler:\n"
    ".fill 0x10000, 1, 0x90\n"
    ".previous");

extern "C" void Filler();

extern "C" void KernelStart(uint8_t) {
  Filler();
}
