/*
 * Advances the virtual PC's clock in ticks or milliseconds and reads the outcome from a counting
 * handler on interrupt 1Ch and from the BIOS tick counter. SetUp resets the machine first, then
 * attaches the clock and installs the handler. The handler's count is a global that outlives a
 * test, so it is zeroed each time.
 */
#include "platform/virtual/virtual_clock.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/virtual/virtual_pc.h"

namespace {

int gs_UserTicks;
void CountUserTicks(RegisterBlock&, SegmentBlock&) {
  ++gs_UserTicks;
}

class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::Reset();
    vpc::AttachClock();
    gs_UserTicks = 0;
    vpc::InstallHandler(0x1C, CountUserTicks);
  }
};

TEST_F(VirtualClockTest, TicksReachTheUserTickOnlyWithInterruptsEnabled) {
  vpc::AdvanceClock(5);
  EXPECT_EQ(gs_UserTicks, 5);
  DisableInterrupts();
  // These seven ticks are lost, not delivered late: both counts still stand at 5 once interrupts
  // are enabled again.
  vpc::AdvanceClock(7);
  EnableInterrupts();
  EXPECT_EQ(gs_UserTicks, 5);
  EXPECT_EQ(vpc::BiosTickCount(), 5u);
}

TEST_F(VirtualClockTest, SecondsAreEighteenPointTwoTicks) {
  vpc::AdvanceClockMilliseconds(1000);
  EXPECT_EQ(gs_UserTicks, 18);
  // Each step is about 1.82 ticks, so the fraction must carry over: 5 * 18.2 = 91, while dropping
  // it every time would give 18 + 40 = 58.
  for (int i = 0; i < 40; ++i) vpc::AdvanceClockMilliseconds(100);
  EXPECT_EQ(gs_UserTicks, 91) << "five seconds in all";
  vpc::AdvanceClockMilliseconds(0);
  EXPECT_EQ(gs_UserTicks, 91);
}

// Sleeping for the time it names and no less always brings exactly the next tick.
TEST_F(VirtualClockTest, TheTimeToTheNextTickBringsIt) {
  EXPECT_EQ(vpc::MillisecondsToNextTick(), 55u);
  for (uint32_t step : {1u, 7u, 30u, 54u, 55u, 13u}) {
    SCOPED_TRACE(step);
    vpc::AdvanceClockMilliseconds(step);
    int ticks = gs_UserTicks;
    uint32_t wait = vpc::MillisecondsToNextTick();
    EXPECT_GE(wait, 1u);
    EXPECT_LE(wait, 55u);
    vpc::AdvanceClockMilliseconds(wait - 1);
    EXPECT_EQ(gs_UserTicks, ticks);
    vpc::AdvanceClockMilliseconds(1);
    EXPECT_EQ(gs_UserTicks, ticks + 1);
  }
}

TEST_F(VirtualClockTest, TickCounterRollsOverAtMidnight) {
  FarPtr counter = MakeFar(0x40, 0x6C);
  uint32_t last = vpc::TICKS_PER_DAY - 1;
  FarPoke16(counter, static_cast<uint16_t>(last));
  FarPoke16(FarAdd(counter, 2), static_cast<uint16_t>(last >> 16));
  // The first tick wraps the counter to 0, the second makes it 1.
  vpc::AdvanceClock(2);
  EXPECT_EQ(vpc::BiosTickCount(), 1u);
  EXPECT_EQ(FarPeek8(MakeFar(0x40, 0x70)), 1);
}

}  // namespace
