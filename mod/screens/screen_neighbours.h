// Calls from the screen readers into operations whose owners are not built yet (or
// sit where a direct call would tie the modules in a knot). Each entry defaults to
// the owner's function; tests put scripted answers and recorders in it.
#pragma once

#include <cstdint>
#include <vector>

#include "mod/screens/travel_screens.h"

struct ScreenNeighbours {
  uint32_t (*lot_objects_fingerprint)();                           // lot's saleable objects, 0 for none
  uint32_t (*travel_screen_of)(uint32_t window);                   // enclosing travel screen, 0 for none
  std::vector<LotTabPair> (*lot_buttons_left_to_right)(uint32_t);  // the screen's filter tabs
};

// The one table; its defaults are set in screen_neighbours_defaults.cpp.
ScreenNeighbours& Neighbours();
// Puts the owners' functions back (tests).
void RestoreScreenNeighbours();
