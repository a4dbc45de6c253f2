/*
 * Interim bodies: keeping the game active does nothing, and TopWindow returns 0.
 */
#include "mod/screens/game_windows.h"

void KeepGameActive() {}

uint32_t TopWindow() { return 0; }
