// How a live front end (terminal or window) spends the program's waits for a key: real time
// passes on the virtual clock, the screen is shown when the program waits, and a program that
// waits (reads the keyboard, or polls it in a tight loop) sleeps until a key comes or the next
// timer tick is due, so that an idle console costs the host next to nothing; one that polls now
// and then during long work is not slowed down.
#pragma once

#include <cstdint>

#include "platform/virtual/virtual_keyboard.h"

// The host's monotonic clock in microseconds.
uint64_t MonotonicMicroseconds();

class LiveWaits {
 public:
  // Real time counts from now; the time before (a DOS shell, say) does not pass.
  void Restart();

  // At each call of the key source, first: the real time since the last call passes on the
  // virtual clock, which delivers the timer ticks of that time.
  void PassTime();

  // Whether the screen should be shown now: always when the program reads a key, at most every
  // REFRESH_INTERVAL_MS while it polls. Counts the time from now when it says yes.
  bool RefreshDue(vpc::KeyWait why);

  // How long this call of the key source may wait for input, in milliseconds: until the next
  // timer tick is due for a read (the BIOS asks again while no key came) and for a poll of a
  // program that did nothing but poll since the previous call returned (no other BIOS or DOS
  // call, and less than POLL_INTERVAL_MS); not at all for a poll after work, however short.
  int Timeout(vpc::KeyWait why) const;

  // The key source returns to the program now.
  void Returned();

  // Whether the program rang the bell since the last call (or since Restart).
  bool BellRang();

  static constexpr int POLL_INTERVAL_MS = 1;
  static constexpr int REFRESH_INTERVAL_MS = 20;

 private:
  uint64_t passed_ = MonotonicMicroseconds();     // virtual time has caught up with this moment
  uint64_t returned_ = MonotonicMicroseconds();   // the key source last returned
  uint64_t refreshed_ = MonotonicMicroseconds();  // the screen was last shown
  uint64_t workCalls_ = 0;                        // the program's work calls when it returned
  uint32_t bells_ = 0;                            // bells the front end has shown
};

// What the live front ends have done since the process started, for the tests of their idling:
// the key source's returns to the program, and the pictures drawn because the screen changed
// (or had to be drawn anew).
struct LiveActivity {
  uint64_t turns = 0;
  uint64_t redraws = 0;
};
LiveActivity& LiveFrontEndActivity();
