// The game-facing core over the fake game kit, natively: the fake address space
// and the fake guard, under the sanitizers.
#include "mod/core/game_access/tests/game_kit_cases.h"
