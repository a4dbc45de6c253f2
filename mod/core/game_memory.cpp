/*
 * Always reports language number 0; no game memory is read here.
 */
#include "mod/core/game_memory.h"

int GameLanguageNumber() { return 0; }
