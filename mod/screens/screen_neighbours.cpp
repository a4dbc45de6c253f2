/*
 * Holds the one table, value-initialized so every call starts null until filled.
 */
#include "mod/screens/screen_neighbours.h"

namespace {

ScreenNeighbours g_neighbours{};

}  // namespace

ScreenNeighbours& Neighbours() { return g_neighbours; }
