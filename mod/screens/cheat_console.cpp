/*
 * FindCheatConsole always answers 0, so no console is ever found.
 */
#include "mod/screens/cheat_console.h"

uint32_t FindCheatConsole() { return 0; }
