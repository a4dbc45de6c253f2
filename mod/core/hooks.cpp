#include "mod/core/hooks.h"

bool InstallHooks(bool) { return true; }
void RemoveHooks() {}
bool InHookedCall() { return false; }
