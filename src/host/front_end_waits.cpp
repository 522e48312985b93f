/*
 * Keeps the virtual clock in step with real time while a program waits for keys. The methods share
 * timestamps and counters: PassTime moves the elapsed time on, RefreshDue limits drawing during
 * polls, and Returned records the baseline from which Timeout tells idle polling from work.
 */
#include "host/front_end_waits.h"

#include <time.h>

#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_video.h"

namespace {

constexpr uint64_t US_PER_MS = 1000;

}  // namespace

uint64_t MonotonicMicroseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

void LiveWaits::Restart() {
  passed_ = returned_ = refreshed_ = MonotonicMicroseconds();
  workCalls_ = vpc::WorkCalls();
  bells_ = vpc::BellCount();
}

bool LiveWaits::BellRang() {
  uint32_t bells = vpc::BellCount();
  if (bells == bells_) return false;
  bells_ = bells;
  return true;
}

void LiveWaits::PassTime() {
  uint64_t ms = (MonotonicMicroseconds() - passed_) / US_PER_MS;
  if (ms == 0) return;
  // Advancing by whole milliseconds keeps the remainder for the next call: after 2,700
  // microseconds, 2 ms pass and 700 microseconds stay.
  passed_ += ms * US_PER_MS;
  vpc::AdvanceClockMilliseconds(static_cast<uint32_t>(ms));
}

bool LiveWaits::RefreshDue(vpc::KeyWait why) {
  uint64_t now = MonotonicMicroseconds();
  if (why == vpc::KeyWait::POLL && now - refreshed_ < REFRESH_INTERVAL_MS * US_PER_MS) {
    return false;
  }
  refreshed_ = now;
  return true;
}

// PassTime has just brought virtual time up to less than a millisecond behind real time, so the
// virtual time to the next tick is the real time to wait for it.
int LiveWaits::Timeout(vpc::KeyWait why) const {
  // Pure computation makes no work calls, so a long enough gap since the last return counts as
  // work too.
  bool worked = vpc::WorkCalls() != workCalls_ ||
                MonotonicMicroseconds() - returned_ >= POLL_INTERVAL_MS * US_PER_MS;
  if (why == vpc::KeyWait::POLL && worked) return 0;
  return static_cast<int>(vpc::MillisecondsToNextTick());
}

void LiveWaits::Returned() {
  returned_ = MonotonicMicroseconds();
  workCalls_ = vpc::WorkCalls();
  ++LiveFrontEndActivity().turns;
}

LiveActivity& LiveFrontEndActivity() {
  static LiveActivity activity;
  return activity;
}
