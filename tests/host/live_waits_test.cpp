#include <gtest/gtest.h>
#include <time.h>

#include "host/front_end_waits.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_disk.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_pc.h"
#include "support/hard_disk.h"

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

// A front end's key source on LiveWaits that counts the calls it would sleep in.
LiveWaits s_Waits;
int s_Sleeps;
void CountingSource(vpc::KeyWait why) {
  s_Waits.PassTime();
  if (s_Waits.Timeout(why) > 0) ++s_Sleeps;
  s_Waits.Returned();
}

// Polls the keyboard as a scan's Esc check does, count times, each after a track verify when
// verify is set: how many of the key source's calls would have slept.
int SleepsOfPolls(int count, bool verify) {
  s_Sleeps = 0;
  s_Waits.Restart();
  for (int i = 0; i < count; ++i) {
    if (verify) {
      RegisterBlock regs = {};
      regs.ah = 0x04;
      regs.al = 63;
      regs.cx = 0x0001;
      regs.dl = 0x80;
      CallInterrupt(0x13, &regs, nullptr);
    }
    RegisterBlock poll = {};
    poll.ah = 0x01;
    CallInterrupt(0x16, &poll, nullptr);
  }
  return s_Sleeps;
}

// A scan on a fast image polls for Esc between verifies that take no time at all: such a poll
// follows work and must never sleep, where a program that does nothing but poll does.
TEST(LiveWaitsTest, APollAfterDiskWorkNeverSleepsHoweverFastTheWork) {
  vpc::Reset();
  vpc::AttachClock();
  vpc::AttachKeyboard();
  TempImage image(16 * 63 * 20);
  ASSERT_TRUE(AttachHardDisk(image, {20, 16, 63}));
  vpc::SetKeySource(CountingSource);
  EXPECT_EQ(SleepsOfPolls(4000, true), 0);
  EXPECT_GT(SleepsOfPolls(4000, false), 0);
  vpc::SetKeySource(nullptr);
  vpc::RemoveDrives();
}

}  // namespace
