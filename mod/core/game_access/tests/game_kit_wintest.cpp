// The game-facing core over the fake game kit under Wine: real pages below 4 GiB
// and the real exception guard.
#include "mod/core/game_access/tests/game_kit_cases.h"
