#include "platform/virtual/virtual_keyboard.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_pc.h"

namespace {

RegisterBlock Int16(uint8_t ah, uint16_t cx = 0) {
  RegisterBlock regs = {};
  regs.ah = ah;
  regs.cx = cx;
  CallInterrupt(0x16, &regs, nullptr);
  return regs;
}

bool Waiting(uint16_t* keystroke) {
  RegisterBlock regs = Int16(0x01);
  *keystroke = regs.ax;
  return (regs.flags & FLAG_ZERO) == 0;
}

class VirtualKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    vpc::AttachKeyboard();
    vpc::AttachClock();
    vpc::SetKeySource(nullptr);
  }
  void TearDown() override { vpc::SetKeySource(nullptr); }
};

TEST_F(VirtualKeyboardTest, BufferIsTheBiosRingOfFifteenKeystrokes) {
  // The BIOS data area describes the ring as a BIOS leaves it.
  EXPECT_EQ(FarPeek16(MakeFar(0x40, 0x80)), 0x1E);
  EXPECT_EQ(FarPeek16(MakeFar(0x40, 0x82)), 0x3E);
  uint16_t keystroke = 0;
  EXPECT_FALSE(Waiting(&keystroke));

  // Go round the ring more than once; each full buffer refuses the sixteenth keystroke.
  uint16_t next = 0x100;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 7; ++i) ASSERT_EQ(Int16(0x05, next++).al, 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Int16(0x00).ax, next - 7 + i);
  }
  for (int i = 0; i < vpc::KEY_BUFFER_KEYSTROKES; ++i) ASSERT_EQ(Int16(0x05, next + i).al, 0);
  EXPECT_EQ(Int16(0x05, 0xFFFF).al, 1);
  EXPECT_FALSE(vpc::PushKey(0xFFFF));
  ASSERT_TRUE(Waiting(&keystroke));
  EXPECT_EQ(keystroke, next);
  for (int i = 0; i < vpc::KEY_BUFFER_KEYSTROKES; ++i) EXPECT_EQ(Int16(0x00).ax, next + i);
  EXPECT_FALSE(Waiting(&keystroke));
}

int gs_SourceCalls;
vpc::KeyWait gs_LastWait;
bool gs_InterruptsInSource;

// Gives a key on its third call, letting one tick pass on each.
void SlowSource(vpc::KeyWait why) {
  gs_LastWait = why;
  gs_InterruptsInSource = vpc::InterruptsEnabled();
  vpc::AdvanceClock(1);
  if (++gs_SourceCalls == 3) vpc::PushKey(0x1C0D);
}

TEST_F(VirtualKeyboardTest, EmptyBufferAsksTheKeySource) {
  gs_SourceCalls = 0;
  vpc::SetKeySource(SlowSource);
  uint16_t keystroke = 0;
  // A few empty status checks in a row are not waiting; the next one is.
  for (int i = 1; i < vpc::WAITING_POLLS; ++i) EXPECT_FALSE(Waiting(&keystroke));
  EXPECT_EQ(gs_SourceCalls, 0);
  EXPECT_FALSE(Waiting(&keystroke));
  EXPECT_EQ(gs_SourceCalls, 1);
  EXPECT_EQ(gs_LastWait, vpc::KeyWait::POLL);

  // A read asks until a key arrives, with interrupts enabled as a waiting BIOS has them, even
  // when the caller had them disabled.
  DisableInterrupts();
  EXPECT_EQ(Int16(0x00).ax, 0x1C0D);
  EXPECT_FALSE(vpc::InterruptsEnabled());
  EnableInterrupts();
  EXPECT_EQ(gs_SourceCalls, 3);
  EXPECT_EQ(gs_LastWait, vpc::KeyWait::READ);
  EXPECT_TRUE(gs_InterruptsInSource);
  EXPECT_EQ(vpc::BiosTickCount(), 3u);

  // A waiting key is not asked for.
  vpc::PushKey(0x011B);
  EXPECT_TRUE(Waiting(&keystroke));
  EXPECT_EQ(gs_SourceCalls, 3);
}

TEST(VirtualKeyboardDeathTest, ReadWithoutAnySourceStopsTheProgram) {
  vpc::Reset();
  vpc::AttachKeyboard();
  vpc::SetKeySource(nullptr);
  EXPECT_DEATH(Int16(0x00), "waits for a key and there is no key source");
}

}  // namespace
