// Timing helpers of the FAT benchmarks: the monotonic clock and the median of rounds.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

// <chrono> holds texts that have no Big5 form, so the clock is read directly.
inline double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
