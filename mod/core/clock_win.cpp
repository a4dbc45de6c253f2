/*
 * The Windows source of SystemTickMs: GetTickCount64, milliseconds since the system started.
 */
#include <windows.h>

#include "mod/core/clock.h"

uint64_t SystemTickMs() { return GetTickCount64(); }
