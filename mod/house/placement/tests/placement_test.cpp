// Buy-mode placement natively: the fake address space, under the sanitizers.
#include "mod/house/placement/tests/placement_cases.h"
