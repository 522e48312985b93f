// Timing helpers of the benchmarks: the monotonic clock and the median of rounds.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Seconds a peer's shell command takes; the benchmark ends when the command fails.
inline double TimeCommand(const std::string& command) {
  double start = Now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return Now() - start;
}
