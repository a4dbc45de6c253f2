// The system's 64-bit millisecond tick count. Every hold-back, throttle and cache
// age of the mod is a difference of two of its values.
#pragma once

#include <cstdint>

uint64_t NowMs();

// Tests: NowMs answers this fixed time until ClearClockForTests.
void SetClockForTests(uint64_t now_ms);
void ClearClockForTests();

// The system's own count (GetTickCount64; native tests link a fake).
uint64_t SystemTickMs();
