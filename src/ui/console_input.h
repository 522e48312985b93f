// The console's key reader and its one hot key. Every key of the console is read by GetKey.
#pragma once

#include <stdint.h>

#include "bios/keyboard.h"

// Key codes of the console beyond those of the keyboard services.
constexpr uint16_t KEY_CTRL_U = 0x0015;
constexpr uint16_t KEY_CTRL_Z = 0x001A;
constexpr uint16_t KEY_ALT_E = 0x1200;
constexpr uint16_t KEY_ALT_C = 0x2E00;

int DosKeyPressed();  // DOS input status: 1 when a character is waiting
uint8_t DosGetch();   // DOS direct input without echo: one byte
void FlushKeys();

// Waits for a key, turning a spinner at the cursor while the text cursor is off; runs the hot
// key's action when its key arrives. A character key gives its byte, an extended key its scan
// code * 256.
uint16_t GetKey();
inline bool IsExtendedKey(uint16_t key) {
  return (key & 0xFF) == 0;
}

// The BIOS keystroke word (scan code << 8 | character), for where the raw keystroke matters.
uint16_t BiosGetKey();

using HotKeyAction = void (*)();
// Registers the one hot key and enables it. With swallow, GetKey goes on waiting after the action
// instead of returning the key.
void SetHotKey(uint16_t key, HotKeyAction action, bool swallow);
// Enables or disables the hot key, if key is the registered one.
void EnableHotKey(uint16_t key, bool on);
