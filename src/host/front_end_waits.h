// How a live front end (terminal or window) spends the program's waits for a key: real time
// passes on the virtual clock, the screen is shown when the program waits, and a program that
// polls the keyboard in a tight loop is held back a little so that it does not burn the host's
// processor, while one that polls now and then during long work is not slowed down.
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

  // How long this call of the key source may wait for input, in milliseconds: a read waits up
  // to READ_WAIT_MS (the BIOS asks again while no key came), a poll waits until POLL_INTERVAL_MS
  // has passed since the previous call returned.
  int Timeout(vpc::KeyWait why) const;

  // The key source returns to the program now.
  void Returned();

  // Whether the program rang the bell since the last call (or since Restart).
  bool BellRang();

  static constexpr int READ_WAIT_MS = 50;
  static constexpr int POLL_INTERVAL_MS = 1;
  static constexpr int REFRESH_INTERVAL_MS = 20;

 private:
  uint64_t passed_ = MonotonicMicroseconds();     // virtual time has caught up with this moment
  uint64_t returned_ = MonotonicMicroseconds();   // the key source last returned
  uint64_t refreshed_ = MonotonicMicroseconds();  // the screen was last shown
  uint32_t bells_ = 0;                            // bells the front end has shown
};
