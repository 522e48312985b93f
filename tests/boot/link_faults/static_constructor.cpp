// A kernel whose global needs code to run before KernelStart: its link must fail.
#include "kernel/kernel_start.h"
#include "platform/pc.h"

namespace {

uint8_t gs_Status = inb(0x64);

}  // namespace

extern "C" void KernelStart(uint8_t) {
  outb(0x80, gs_Status);
}
