// Readers of the game's windows.
#pragma once

// Keeps the game's app-active flag on (development: force_active.txt).
void KeepGameActive();
