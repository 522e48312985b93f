// Timing helpers of the benchmarks: wall and processor time of a measured stretch, the medians of
// paired rounds, and the closing verdict with the summary line that bench/run collects.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Rounds of a benchmark unless its command line asks for others: each round runs the program
// and its peer in turn, and the figures are the medians.
constexpr int DEFAULT_ROUNDS = 5;

// <chrono> holds texts that have no Big5 form, so the clock is read directly.
inline double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Processor seconds of this process (every thread) and of the children it has waited for.
inline double CpuSeconds() {
  timespec own;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
  rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return own.tv_sec + own.tv_nsec / 1e9 + seconds(children.ru_utime) + seconds(children.ru_stime);
}

struct Timing {
  double wall = 0;
  double cpu = 0;
};

// Started when made; Elapsed() is the wall and processor time since, a peer's run included.
class Stopwatch {
 public:
  Timing Elapsed() const { return {Now() - wall_, CpuSeconds() - cpu_}; }

 private:
  double wall_ = Now();
  double cpu_ = CpuSeconds();
};

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The medians of wall and of processor time, each on its own.
inline Timing Median(const std::vector<Timing>& rounds) {
  std::vector<double> wall, cpu;
  for (const Timing& t : rounds) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
  return {Median(wall), Median(cpu)};
}

// "1.234 s (CPU 1.100 s)"
inline std::string Seconds(const Timing& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f s (CPU %.3f s)", t.wall, t.cpu);
  return text;
}

// The rounds a command line asks for from argument index on, else DEFAULT_ROUNDS.
inline int RoundsArgument(int argc, char** argv, int index) {
  return argc > index ? std::max(1, std::atoi(argv[index])) : DEFAULT_ROUNDS;
}

// Wall and processor time a peer's shell command takes; the benchmark ends when it fails.
inline Timing TimeCommand(const std::string& command) {
  Stopwatch watch;
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return watch.Elapsed();
}

// The line that bench/run puts in its table: "RESULT NAME PEER RATIO TARGET met|missed", NAME
// and PEER without spaces, TARGET the most that RATIO (or a measure of its own) may be.
inline void Summary(const char* name, const char* peer, double ratio, double target, bool met) {
  std::printf("RESULT %s %s %.3f %.2f %s\n", name, peer, ratio, target, met ? "met" : "missed");
  std::fflush(stdout);
}

// Prints the verdict on a ratio against the most it may be and its summary line; a run that went
// wrong otherwise (fault, when there is one) misses the target whatever the ratio. Whether the
// target is met.
inline bool Verdict(const char* name, const char* peer, double ratio, double target,
                    const std::string& fault = "") {
  bool met = ratio <= target && fault.empty();
  if (!fault.empty()) std::printf("%s\n", fault.c_str());
  std::printf("ratio %.2f (target at most %.2f): %s\n", ratio, target, met ? "met" : "NOT met");
  Summary(name, peer, ratio, target, met);
  return met;
}
