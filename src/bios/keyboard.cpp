// The BIOS key reader, keystrokes into the BIOS keyboard buffer and the typematic rate.
#include "bios/keyboard.h"

uint16_t ReadKey() {
  RegisterBlock regs = {};
  regs.ah = 0x00;
  CallInterrupt(0x16, &regs, nullptr);
  return regs.al != 0 ? regs.al : regs.ax;
}

int KeyPressed() {
  RegisterBlock regs = {};
  regs.ah = 0x01;
  CallInterrupt(0x16, &regs, nullptr);
  return (regs.flags & FLAG_ZERO) == 0 ? 1 : 0;
}

void StuffKey(uint16_t keystroke) {
  RegisterBlock regs = {};
  regs.ah = 0x05;
  regs.cx = keystroke;
  CallInterrupt(0x16, &regs, nullptr);
}

void SetFastTypematic() {
  RegisterBlock regs = {};
  regs.ax = 0x0305;
  regs.bx = 0;
  CallInterrupt(0x16, &regs, nullptr);
}
