// Timing of one operation for the benchmarks: rounds of calls, the time per call of
// each round, then the median and 99th percentile over the rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

// What the measured calls return is summed here, so no call is optimised away.
inline volatile uint64_t g_bench_sink = 0;

// The median and the 99th percentile of timings (zero when there are none).
struct Spread {
  double median = 0;
  double p99 = 0;
};

// Sorts the timings in place, so the caller may read the extremes too.
inline Spread SortedSpread(std::vector<double>& values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values[values.size() * 99 / 100]};
}

// body() or body(call index) returns something countable. Prints a line and
// returns the median in nanoseconds per call.
template <class F>
double Measure(const char* name, int rounds, F&& body, int per_round = 50) {
  std::vector<double> ns;
  ns.reserve(static_cast<size_t>(rounds));
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < per_round; ++i) {
      if constexpr (std::is_invocable_v<F&, int>) {
        g_bench_sink = g_bench_sink + static_cast<uint64_t>(body(i));
      } else {
        g_bench_sink = g_bench_sink + static_cast<uint64_t>(body());
      }
    }
    const auto stop = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / per_round);
  }
  const Spread spread = SortedSpread(ns);
  std::printf("%-48s median %9.1f ns   p99 %9.1f ns\n", name, spread.median, spread.p99);
  return spread.median;
}
