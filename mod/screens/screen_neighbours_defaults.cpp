#include "mod/screens/screen_neighbours.h"

#include "mod/game/model_services.h"
#include "mod/screens/travel_screens.h"

namespace {

ScreenNeighbours DefaultNeighbours() {
  ScreenNeighbours table;
  table.lot_objects_fingerprint = &LotObjectsFingerprint;
  table.travel_screen_of = &TravelScreenOf;
  table.lot_buttons_left_to_right = &LotButtonsLeftToRight;
  return table;
}

ScreenNeighbours g_neighbours = DefaultNeighbours();

}  // namespace

ScreenNeighbours& Neighbours() { return g_neighbours; }

void RestoreScreenNeighbours() { g_neighbours = DefaultNeighbours(); }
