/*
 * The game's load base is the running executable's own module.
 */
#include "loader/loader_start.h"

HMODULE GameImageBase() { return GetModuleHandleW(nullptr); }
