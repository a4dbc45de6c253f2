#include "mod/screens/game_windows.h"

void KeepGameActive() {}
