/*
 * NowMs answers the system tick count, unless a test has fixed the time with SetClockForTests;
 * ClearClockForTests puts the default state back.
 */
#include "mod/core/clock.h"

namespace {

struct TestClock {
  bool fixed = false;
  uint64_t now_ms = 0;
};

TestClock g_clock;

}  // namespace

uint64_t NowMs() { return g_clock.fixed ? g_clock.now_ms : SystemTickMs(); }

void SetClockForTests(uint64_t now_ms) {
  g_clock.fixed = true;
  g_clock.now_ms = now_ms;
}

void ClearClockForTests() { g_clock = TestClock{}; }
