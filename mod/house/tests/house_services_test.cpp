// The house services natively: the fake address space and the fake guard.
#include "mod/house/tests/house_services_cases.h"
