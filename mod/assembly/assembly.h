// The top of the mod: the one place that includes from every layer. It fills each
// seam table with its owners' functions; a lower layer only declares its table.
#pragma once

// Every seam table filled: as the library loads (assemble_at_load.cpp), and in the
// test programs and benchmarks, which link the same file.
void AssembleMod();

// One table back to its owners' functions, for tests that put recorders in it.
void RestoreKeyHandlers();
void ResetDetourCalls();
void RestoreModelNeighbours();
void RestoreScreenNeighbours();
