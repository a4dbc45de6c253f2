// Readers of the game's windows.
#pragma once

#include <cstdint>

// Keeps the game's app-active flag on (development: force_active.txt).
void KeepGameActive();

// The game's current top window. The window readers are not built yet: none.
uint32_t TopWindow();
