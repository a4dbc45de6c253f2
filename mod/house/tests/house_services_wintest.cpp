// The house services under Wine: real pages below 4 GiB, the real exception guard.
#include "mod/house/tests/house_services_cases.h"
