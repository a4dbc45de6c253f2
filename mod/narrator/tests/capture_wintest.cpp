// The event capture under Wine: real pages below 4 GiB, the real exception guard.
#include "mod/narrator/tests/capture_cases.h"
