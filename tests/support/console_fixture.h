// A console on a fresh virtual PC: video, keyboard and DOS console input attached and the screen
// started. Keys queued by a test reach the BIOS keyboard one at a time, when the program waits
// for a key and finds none; the screen at that moment is kept as a shot. A program that waits
// with no key left fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/console_input.h"

struct ScreenShot {
  uint16_t cells[25][80];
  uint32_t bells;  // bells rung until then

  // A 1-based row as its character bytes, trailing blanks removed.
  std::string Row(int row) const;
  // count character bytes from the 1-based column and row.
  std::string Text(int column, int row, int count) const;
  uint8_t Attr(int column, int row) const;
  // Whether text stands on some row.
  bool Shows(const std::string& text) const;
};

class ConsoleFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // BIOS keystroke words; a console key code serves as one (a character, or scan code * 256).
  static void Keys(std::initializer_list<uint16_t> keystrokes);
  static void Type(const std::string& text);  // one keystroke per byte
  static size_t KeysLeft();
  // Drops the keys still queued and the shots kept so far: a test that runs a dialog many times
  // starts each run afresh.
  static void ForgetKeysAndShots();

  // The screen as the program waited for each key fed so far, in order.
  static const std::vector<ScreenShot>& Shots();
  static ScreenShot Now();
  static std::string Row(int row) { return Now().Row(row); }
  static std::string Text(int column, int row, int count) { return Now().Text(column, row, count); }
  static uint8_t Attr(int column, int row) { return Now().Attr(column, row); }
  // Whether text stood on some row of a shot so far or of the screen now.
  static bool Shown(const std::string& text);

  static uint32_t Bells();
  static int Breaks();  // Ctrl-Break requests (INT 23h) since SetUp
};
