// The object reader, the calls on objects and the object names under Wine: real
// pages below 4 GiB and the real exception guard.
#include "mod/game/objects/tests/objects_cases.h"
