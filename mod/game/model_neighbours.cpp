/*
 * Holds the one neighbour table, value-initialized so every function pointer starts null.
 */
#include "mod/game/model_neighbours.h"

namespace {

ModelNeighbours g_neighbours{};

}  // namespace

ModelNeighbours& GameModelNeighbours() { return g_neighbours; }
