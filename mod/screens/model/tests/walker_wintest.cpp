// The window walk and the groups under Wine: real pages below 4 GiB, the real
// exception guard.
#include "mod/screens/model/tests/walker_cases.h"
