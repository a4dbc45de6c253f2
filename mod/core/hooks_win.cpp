#include <windows.h>

#include "mod/core/hooks.h"

uint64_t HookTickMs() { return GetTickCount64(); }

int16_t SystemAsyncKeyState(int32_t virtual_key) { return GetAsyncKeyState(virtual_key); }
