// INT 21h: dispatch by function number, and console input from the BIOS keyboard as DOS does it.
//
// 07h (direct input without echo) waits for a keystroke and returns its character; a keystroke
// without one (an extended key) returns 0 and leaves its scan code for the next call. 0Bh (input
// status) answers FFh while a byte is ready. Ctrl-C is checked by 0Bh, as by DOS: a waiting
// keystroke with character 03h is removed and INT 23h is issued; when the handler returns, the
// status check starts again. 07h hands Ctrl-C over as the character 03h.
#include "platform/virtual/virtual_dos_console.h"

#include <array>

#include "platform/pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {
namespace {

constexpr uint8_t CTRL_C = 0x03;

RegisterBlock BiosKeyboard(uint8_t function) {
  RegisterBlock regs = {};
  regs.ah = function;
  CallInterrupt(0x16, &regs, nullptr);
  return regs;
}

bool BiosKeyWaiting(uint16_t* keystroke) {
  RegisterBlock regs = BiosKeyboard(0x01);
  *keystroke = regs.ax;
  return (regs.flags & FLAG_ZERO) == 0;
}

void DirectInput(RegisterBlock& regs, SegmentBlock&) {
  if (gs_Pc.dosConsole.pendingScan != 0) {
    regs.al = gs_Pc.dosConsole.pendingScan;
    gs_Pc.dosConsole.pendingScan = 0;
    return;
  }
  uint16_t keystroke = BiosKeyboard(0x00).ax;
  regs.al = static_cast<uint8_t>(keystroke);
  if (regs.al == 0) gs_Pc.dosConsole.pendingScan = static_cast<uint8_t>(keystroke >> 8);
}

void InputStatus(RegisterBlock& regs, SegmentBlock&) {
  if (gs_Pc.dosConsole.pendingScan != 0) {
    regs.al = 0xFF;
    return;
  }
  uint16_t keystroke = 0;
  bool waiting;
  while ((waiting = BiosKeyWaiting(&keystroke)) && static_cast<uint8_t>(keystroke) == CTRL_C) {
    BiosKeyboard(0x00);
    RegisterBlock breakRegs = {};
    CallInterrupt(0x23, &breakRegs, nullptr);
  }
  regs.al = waiting ? 0xFF : 0x00;
}

void Int21(RegisterBlock& regs, SegmentBlock& sregs) {
  HostHandler handler = gs_Pc.dosConsole.functions[regs.ah];
  if (handler == nullptr) {
    regs.ax = 0x0001;
    regs.flags |= FLAG_CARRY;
    return;
  }
  handler(regs, sregs);
}

}  // namespace

void AttachDosConsole() {
  gs_Pc.dosConsole.pendingScan = 0;
  SetDosFunction(0x07, DirectInput);
  SetDosFunction(0x0B, InputStatus);
  InstallHandler(0x21, Int21);
}

void SetDosFunction(uint8_t ah, HostHandler handler) {
  gs_Pc.dosConsole.functions[ah] = handler;
}

}  // namespace vpc
