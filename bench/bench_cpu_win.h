// This thread's processor time for the Windows benchmarks: on a machine shared with
// other builds the wall-clock medians grow with the load, the processor time a call
// takes much less so.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "bench/bench_measure.h"

// In milliseconds; the system counts it in ticks of several milliseconds, so a
// mean needs enough calls to span many ticks.
inline double ThreadCpuMs() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  const auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

// Prints the mean processor time of `calls` calls of body(call index) and returns it
// in milliseconds.
template <class F>
double PrintCpu(const char* name, int calls, F&& body) {
  const double before = ThreadCpuMs();
  for (int i = 0; i < calls; ++i) g_bench_sink = g_bench_sink + static_cast<uint64_t>(body(i));
  const double mean = (ThreadCpuMs() - before) / calls;
  std::printf("  %-48s processor time %8.3f ms a call (mean of %d)\n", name, mean, calls);
  return mean;
}
