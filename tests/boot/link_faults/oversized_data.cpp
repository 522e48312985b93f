// A kernel whose bss leaves less than the stack's 4 KiB of its data segment: its link must fail.
#include "kernel/kernel_start.h"

namespace {

volatile uint8_t gs_Scratch[62 * 1024];

}  // namespace

extern "C" void KernelStart(uint8_t value) {
  gs_Scratch[sizeof gs_Scratch - 1] = value;
}
