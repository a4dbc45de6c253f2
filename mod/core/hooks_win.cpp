/*
 * Maps the hook code's platform calls onto Windows: the millisecond tick count, both key-state
 * queries and Sleep.
 */
#include <windows.h>

#include "mod/core/hooks.h"

// The 64-bit tick does not wrap, so the key-report deadlines compare directly against it.
uint64_t HookTickMs() { return GetTickCount64(); }

int16_t SystemAsyncKeyState(int32_t virtual_key) { return GetAsyncKeyState(virtual_key); }

int16_t SystemKeyState(int32_t virtual_key) { return GetKeyState(virtual_key); }

void HookSleepMs(uint32_t ms) { Sleep(ms); }
