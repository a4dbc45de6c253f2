#include "native/fake_hook_system.h"

#include "mod/core/hooks.h"

uint64_t& FakeHookTick() {
  static uint64_t tick = 0;
  return tick;
}

std::map<int32_t, int16_t>& FakeAsyncKeys() {
  static std::map<int32_t, int16_t> keys;
  return keys;
}

uint64_t HookTickMs() { return FakeHookTick(); }

int16_t SystemAsyncKeyState(int32_t virtual_key) {
  const auto found = FakeAsyncKeys().find(virtual_key);
  return found != FakeAsyncKeys().end() ? found->second : 0;
}

int16_t SystemKeyState(int32_t virtual_key) { return SystemAsyncKeyState(virtual_key); }

// Time passes only when a test moves it, so a pause moves it.
void HookSleepMs(uint32_t ms) { FakeHookTick() += ms; }
