// The boot kernel's C++ entry (src/kernel/entry.asm calls it): the loader has put the data block
// in place with gs_AtBoot set.
#include "bootmgr/kernel.h"
#include "kernel/kernel_start.h"

extern "C" void KernelStart(uint8_t bootDrive) {
  KernelMain(bootDrive);
}
