/*
 * Fills each seam table with its owners' functions, one call per table.
 */
#include "mod/assembly/assembly.h"

void AssembleMod() {
  RestoreKeyHandlers();
  ResetDetourCalls();
  RestoreModelNeighbours();
  RestoreScreenNeighbours();
}
