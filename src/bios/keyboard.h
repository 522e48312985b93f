// Keyboard and timer services shared by the console and the boot-time kernel: the BIOS key
// reader, keystrokes pushed into the BIOS keyboard buffer and the one-second countdown driven by
// the timer tick (INT 1Ch). Freestanding: the BIOS only through CallInterrupt.
#pragma once

#include <stdint.h>

#include "bios/kernel_block.h"
#include "platform/pc.h"

// Key codes as ReadKey returns them: a key that produces a character gives that character
// (1-255); any other key gives its BIOS scan code * 256, the low byte 0.
constexpr uint16_t KEY_BACKSPACE = 0x0008;
constexpr uint16_t KEY_TAB = 0x0009;
constexpr uint16_t KEY_ENTER = 0x000D;
constexpr uint16_t KEY_ESC = 0x001B;
constexpr uint16_t KEY_SPACE = 0x0020;
constexpr uint16_t KEY_SHIFT_TAB = 0x0F00;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F2 = 0x3C00;
constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_F4 = 0x3E00;
constexpr uint16_t KEY_F5 = 0x3F00;
constexpr uint16_t KEY_F6 = 0x4000;
constexpr uint16_t KEY_F7 = 0x4100;
constexpr uint16_t KEY_F8 = 0x4200;
constexpr uint16_t KEY_F9 = 0x4300;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INSERT = 0x5200;
constexpr uint16_t KEY_DELETE = 0x5300;
constexpr uint16_t KEY_CTRL_END = 0x7500;
constexpr uint16_t KEY_CTRL_HOME = 0x7700;
constexpr uint16_t KEY_F11 = 0x8500;
constexpr uint16_t KEY_F12 = 0x8600;

// BIOS keystroke words (scan code in the high byte, character in the low byte) for StuffKey.
constexpr uint16_t KEYSTROKE_CTRL_C = 0x0003;

// Waits for a key (INT 16h function 00h): AL when it is not 0, else the whole AX.
uint16_t ReadKey();

// 1 when a keystroke is waiting (INT 16h function 01h), else 0. The key stays in the buffer.
int KeyPressed();

// Appends a keystroke word to the BIOS keyboard buffer (INT 16h function 05h); a full buffer
// drops it without notice.
void StuffKey(uint16_t keystroke);

// Shortest typematic delay (250 ms) and fastest repeat (30 per second): INT 16h AX = 0305h, BX = 0.
void SetFastTypematic();

// The countdown. gs_Countdown: seconds left, -1 = no countdown, 0 = expired. gs_TickCount: ticks
// counted toward the next second. Both live in the kernel's data block.
extern KernelInt16& gs_Countdown;
extern KernelInt16& gs_TickCount;

// The INT 1Ch handler found by InstallTickHandler; zero while the tick handler is not installed.
extern FarPtr gs_OldTickVector;
// The tick interrupt entry that InstallTickHandler puts into INT 1Ch: the console's form (the
// virtual PC's clock puts it here) unless the kernel, at boot, puts its own (KernelTickEntry).
extern FarPtr gs_TickEntry;

// A tick interrupt entry (see platform/pc.h) saves the registers, loads the program's data
// segment, calls TickHandler, calls gs_OldTickVector as an interrupt and returns from the
// interrupt. TickHandler counts one tick of a running countdown; 18 ticks make one second.
extern "C" void TickHandler();

// INT 1Ch = gs_TickEntry, the handler found there kept in gs_OldTickVector; does nothing while
// the tick handler is installed already.
void InstallTickHandler();
// Puts gs_OldTickVector back when the tick handler is installed; otherwise does nothing.
void RemoveTickHandler();
