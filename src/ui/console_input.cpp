/*
 * Reads the console's keys through DOS interrupt 21h and folds a two-byte extended key into one
 * word. GetKey polls for input, turning the spinner while it waits, then compares the key with the
 * one hot key record, which SetHotKey fills and EnableHotKey switches on or off. The spinner's
 * position and the hot key persist between calls.
 */
#include "ui/console_input.h"

#include "platform/pc.h"
#include "screen/text_screen.h"
#include "ui/console_output.h"

namespace {

constexpr char SPINNER[] = "-\\|/";
constexpr int SPINNER_STEPS = sizeof SPINNER - 1;
int gs_SpinnerPosition;

struct HotKey {
  uint16_t key;
  HotKeyAction action;
  bool enabled;
  bool swallow;
};
HotKey gs_HotKey;

uint8_t CallDos(uint8_t function) {
  RegisterBlock regs = {};
  regs.ah = function;
  CallInterrupt(0x21, &regs, nullptr);
  return regs.al;
}

// A zero first byte announces an extended key, whose scan code follows: 00h, 48h gives 0x4800.
uint16_t ReadDosKey() {
  uint8_t first = DosGetch();
  if (first != 0) return first;
  return static_cast<uint16_t>(DosGetch() << 8);
}

void RunHotKeyAction() {
  int cursorOn = IsCursorOn();
  int x, y;
  GetXY(&x, &y);
  if (gs_HotKey.action != nullptr) gs_HotKey.action();
  // GetXY counts from 0 and MoveTo from 1.
  MoveTo(x + 1, y + 1);
  SetCursor(cursorOn);
}

}  // namespace

int DosKeyPressed() {
  return CallDos(0x0B) == 0xFF ? 1 : 0;
}

uint8_t DosGetch() {
  return CallDos(0x07);
}

void FlushKeys() {
  while (DosKeyPressed()) DosGetch();
}

uint16_t GetKey() {
  for (;;) {
    while (!DosKeyPressed()) {
      if (!IsCursorOn()) {
        gs_SpinnerPosition = (gs_SpinnerPosition + 1) % SPINNER_STEPS;
        c_printf("%c\b", SPINNER[gs_SpinnerPosition]);
      }
    }
    // Blanks the spinner's last figure before the key is handled.
    if (!IsCursorOn()) c_printf(" \b");
    uint16_t key = ReadDosKey();
    if (key != gs_HotKey.key || !gs_HotKey.enabled) return key;
    RunHotKeyAction();
    if (!gs_HotKey.swallow) return key;
  }
}

uint16_t BiosGetKey() {
  RegisterBlock regs = {};
  regs.ah = 0x00;
  CallInterrupt(0x16, &regs, nullptr);
  return regs.ax;
}

void SetHotKey(uint16_t key, HotKeyAction action, bool swallow) {
  gs_HotKey.key = key;
  gs_HotKey.action = action;
  gs_HotKey.enabled = true;
  gs_HotKey.swallow = swallow;
}

void EnableHotKey(uint16_t key, bool on) {
  if (key == gs_HotKey.key) gs_HotKey.enabled = on;
}
