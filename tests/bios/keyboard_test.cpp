/*
 * Tests key reading, key stuffing and the tick countdown on a virtual PC whose clock moves only
 * when a test advances it. The countdown lives in globals and hooks vector 1Ch, so the fixture
 * resets both before each test and unhooks afterwards.
 */
#include "bios/keyboard.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    vpc::AttachKeyboard();
    vpc::AttachClock();
    vpc::SetKeySource(nullptr);
    gs_Countdown = -1;
    gs_TickCount = 0;
    gs_OldTickVector = MakeFar(0, 0);
  }
  void TearDown() override { RemoveTickHandler(); }
};

// A nonzero low byte is returned alone: 1E61h gives 'a'. With a low byte of zero the whole word
// comes back, as 8600h does.
TEST_F(KeyboardTest, ReadKeyGivesTheCharacterOrTheScanCode) {
  const struct {
    uint16_t keystroke;
    uint16_t key;
  } cases[] = {
      {0x4800, KEY_UP}, {0x5000, KEY_DOWN}, {0x4300, KEY_F9}, {0x1C0D, 13},     {0x011B, 27},
      {0x0E08, 8},      {0x1E61, 'a'},      {0x00A4, 0xA4},   {0x8600, 0x8600}, {0x0000, 0x0000},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(vpc::PushKey(c.keystroke));
    EXPECT_EQ(ReadKey(), c.key) << std::hex << c.keystroke;
  }
}

TEST_F(KeyboardTest, StuffedKeysArriveInOrderAndAFullBufferDropsTheRest) {
  // The low byte numbers each keystroke from 1, so ReadKey returns its place in the order. One
  // more is stuffed than the buffer holds.
  for (uint16_t i = 1; i <= vpc::KEY_BUFFER_KEYSTROKES + 1; ++i) StuffKey(0x1E00 | i);
  for (uint16_t i = 1; i <= vpc::KEY_BUFFER_KEYSTROKES; ++i) {
    EXPECT_EQ(KeyPressed(), 1);
    EXPECT_EQ(KeyPressed(), 1) << "a status check leaves the key waiting";
    EXPECT_EQ(ReadKey(), i);
  }
  EXPECT_EQ(KeyPressed(), 0) << "the sixteenth keystroke was dropped";
}

TEST_F(KeyboardTest, FastTypematicAsksForTheShortestDelayAndRate) {
  // Static, because a lambda without captures cannot reach an ordinary local.
  static RegisterBlock seen;
  vpc::InstallHandler(0x16, [](RegisterBlock& regs, SegmentBlock&) { seen = regs; });
  SetFastTypematic();
  EXPECT_EQ(seen.ax, 0x0305);
  EXPECT_EQ(seen.bx, 0);
}

int gs_OldTicks;
void CountOldTicks(RegisterBlock&, SegmentBlock&) {
  ++gs_OldTicks;
}

// With 3 and 37 ticks, ticks 18 and 36 each take one off, leaving 1 and a tick count of 1. At 0 or
// -1 neither counter moves.
TEST_F(KeyboardTest, CountdownCountsEighteenTicksPerSecond) {
  const struct {
    int16_t countdown;
    uint32_t ticks;
    int16_t countdownAfter;
    int16_t tickCountAfter;
  } cases[] = {
      {3, 17, 3, 17}, {3, 18, 2, 0},   {3, 37, 1, 1}, {3, 54, 0, 0}, {3, 80, 0, 0},  // stops at 0
      {0, 50, 0, 0},  {-1, 50, -1, 0},
  };
  for (const auto& c : cases) {
    // Repeated for each case without TearDown, so the saved vector and tick count start clear.
    SetUp();
    gs_OldTicks = 0;
    // Must come before InstallTickHandler, which chains to the handler it finds in the vector.
    vpc::InstallHandler(0x1C, CountOldTicks);
    gs_Countdown = c.countdown;
    InstallTickHandler();
    vpc::AdvanceClock(c.ticks);
    EXPECT_EQ(gs_Countdown, c.countdownAfter) << c.countdown << " after " << c.ticks;
    EXPECT_EQ(gs_TickCount, c.tickCountAfter) << c.countdown << " after " << c.ticks;
    EXPECT_EQ(gs_OldTicks, static_cast<int>(c.ticks)) << "every tick reaches the old handler";
  }
}

TEST_F(KeyboardTest, TickHandlerInstallsOnceAndRemovesHarmlessly) {
  gs_OldTicks = 0;
  vpc::InstallHandler(0x1C, CountOldTicks);
  FarPtr old = GetVector(0x1C);
  gs_Countdown = 5;
  InstallTickHandler();
  InstallTickHandler();  // must not chain to itself
  EXPECT_EQ(GetVector(0x1C).segment, gs_TickEntry.segment);
  EXPECT_EQ(GetVector(0x1C).offset, gs_TickEntry.offset);
  vpc::AdvanceClock(18);
  EXPECT_EQ(gs_Countdown, 4);
  EXPECT_EQ(gs_OldTicks, 18);

  RemoveTickHandler();
  EXPECT_TRUE(IsNullFar(gs_OldTickVector));
  // The saved vector is null by now; a second removal must not write it into 1Ch.
  RemoveTickHandler();
  EXPECT_EQ(GetVector(0x1C).offset, old.offset);
  EXPECT_EQ(GetVector(0x1C).segment, old.segment);
  vpc::AdvanceClock(18);
  EXPECT_EQ(gs_Countdown, 4) << "removed, the handler counts nothing";
  EXPECT_EQ(gs_OldTicks, 36);
}

}  // namespace
