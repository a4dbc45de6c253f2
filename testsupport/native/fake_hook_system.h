// The tick count and the physical key states behind the hooks in native tests.
#pragma once

#include <cstdint>
#include <map>

// What HookTickMs answers (0 unless a test sets it).
uint64_t& FakeHookTick();
// Virtual key -> what the system's GetAsyncKeyState answers (0 for keys not listed).
std::map<int32_t, int16_t>& FakeAsyncKeys();
