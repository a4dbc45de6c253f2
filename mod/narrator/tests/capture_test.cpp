// The event capture natively: the fake address space and the fake guard.
#include "mod/narrator/tests/capture_cases.h"
