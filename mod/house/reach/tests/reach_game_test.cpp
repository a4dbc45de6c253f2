// The reach checks, the spot search and its words over the fake game, natively: the
// fake address space and guard, under the sanitizers.
#include "mod/house/reach/tests/reach_game_cases.h"
