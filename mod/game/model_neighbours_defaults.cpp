/*
 * Holds the neighbour table with its first four entries taken from the house and screen services,
 * set during static initialization. RestoreModelNeighbours rebuilds it from DefaultNeighbours.
 */
#include "mod/game/model_neighbours.h"

#include "mod/house/house_services.h"
#include "mod/screens/game_windows.h"
#include "mod/screens/sim_data.h"

namespace {

ModelNeighbours DefaultNeighbours() {
  ModelNeighbours table;
  table.is_move_tool_active = &IsMoveToolActive;
  table.object_sale_value = &ObjectSaleValue;
  table.neighbor_name_cached = &NeighborNameCached;
  table.top_window = &TopWindow;
  return table;
}

ModelNeighbours g_neighbours = DefaultNeighbours();

}  // namespace

ModelNeighbours& GameModelNeighbours() { return g_neighbours; }

// Assigns the whole table, so every entry a test scripted into it is overwritten.
void RestoreModelNeighbours() { g_neighbours = DefaultNeighbours(); }
