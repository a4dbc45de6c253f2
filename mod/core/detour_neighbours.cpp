/*
 * The shared detour table, zero-filled at load, so every function pointer stays null until
 * something fills it.
 */
#include "mod/core/detour_neighbours.h"

namespace {

DetourNeighbours g_detour_calls{};

}  // namespace

DetourNeighbours& DetourCalls() { return g_detour_calls; }
