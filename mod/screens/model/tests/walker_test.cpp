// The window walk and the groups over the fake window tree, natively: the fake
// address space and the fake guard, under the sanitizers.
#include "mod/screens/model/tests/walker_cases.h"
