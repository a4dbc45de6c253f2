// Linked into the library and into every program that runs the mod's owners
// together: the seam tables are filled before anything calls through them, as the
// loader's first call may come from any entry function.
#include "mod/assembly/assembly.h"

namespace {

const bool g_assembled = (AssembleMod(), true);

}  // namespace
