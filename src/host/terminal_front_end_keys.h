// The terminal's keys as BIOS keystrokes, read through curses.
#pragma once

#include <cstdint>
#include <vector>

struct TerminalInput {
  // One key: its keystroke word, or the Big5 bytes of a character one keystroke each; empty
  // when no key came or the key has nothing like it on a PC keyboard.
  std::vector<uint16_t> keystrokes;
  bool resized = false;  // the terminal changed its size
};

// Learns the codes that curses gives the keys it knows only by their terminfo names (Ctrl-Home,
// Ctrl-End). Call once curses has started.
void FindTerminalKeys();

// Waits up to timeoutMs for a key and decodes it. Escape followed at once by a letter is that
// letter with Alt, as terminals send it.
TerminalInput ReadTerminalKey(int timeoutMs);
