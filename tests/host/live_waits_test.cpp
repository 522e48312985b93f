#include <gtest/gtest.h>
#include <time.h>

#include "host/front_end_waits.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_pc.h"

namespace {

void SleepMilliseconds(long ms) {
  timespec pause = {0, ms * 1000000};
  nanosleep(&pause, nullptr);
}

// A program that only waits sleeps until the next tick; one that worked since its last poll is
// not held back at all.
TEST(LiveWaitsTest, WaitsLastUntilTheNextTickUnlessTheProgramWorked) {
  vpc::Reset();
  vpc::AttachClock();
  vpc::AdvanceClockMilliseconds(20);
  LiveWaits waits;
  waits.Restart();
  waits.Returned();
  int untilTick = static_cast<int>(vpc::MillisecondsToNextTick());
  EXPECT_EQ(waits.Timeout(vpc::KeyWait::POLL), untilTick);
  EXPECT_EQ(waits.Timeout(vpc::KeyWait::READ), untilTick);
  SleepMilliseconds(3 * LiveWaits::POLL_INTERVAL_MS);
  EXPECT_EQ(waits.Timeout(vpc::KeyWait::POLL), 0);
  EXPECT_EQ(waits.Timeout(vpc::KeyWait::READ), untilTick);
}

}  // namespace
