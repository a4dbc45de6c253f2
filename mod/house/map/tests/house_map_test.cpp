// The house map natively: the fake address space and guard, the fake speech writer
// and settings store, under the sanitizers.
#include "mod/house/map/tests/house_map_cases.h"
