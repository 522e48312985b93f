// Saved screen regions on one small stack in a fixed static area, so that pop-up boxes and
// panels leave the screen as they found it.
#pragma once

#include <cstdint>

// The whole screen (4000 bytes) plus two message-box regions (672 bytes each).
constexpr uint16_t BUFFER_SIZE = 5344;
// Offset table entries: at most LIMIT_PUSH_TIMES - 1 blocks are saved at once.
constexpr uint16_t LIMIT_PUSH_TIMES = 5;

// A fresh block of size bytes, or null after reporting the exhausted area or depth.
uint8_t* PushBuffer(uint16_t size);
// The most recently pushed block, released; null after reporting an empty stack.
uint8_t* PopBuffer();

// 1-based inclusive rectangles. Every SaveRegion is paired with one RestoreRegion or DropRegion,
// last in first out. A save that the stack refused is remembered: its restore or drop then
// neither repaints nor pops, so the blocks of outer owners stay intact.
bool SaveRegion(int left, int top, int right, int bottom);  // false when refused
void RestoreRegion(int left, int top, int right, int bottom);
void DropRegion();

inline bool SaveScreen() {
  return SaveRegion(1, 1, 80, 25);
}
inline void RestoreScreen() {
  RestoreRegion(1, 1, 80, 25);
}

// Blocks saved at the moment.
uint16_t SaveDepth();
