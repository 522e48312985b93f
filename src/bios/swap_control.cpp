/*
 * Passes a code by INT 13h, returning AX without testing carry.
 */
#include "bios/swap_control.h"

#include "platform/pc.h"

uint16_t SwapControl(uint8_t code) {
  RegisterBlock regs = {};
  regs.ah = 0xD0;
  regs.al = code;
  CallInterrupt(0x13, &regs, nullptr);
  return regs.ax;
}
