// Calls from the game model into the later subsystems that own the operation (the
// house tools, the screens' window and Sim readers). Each entry defaults to the
// owner's function; tests put scripted answers in it.
#pragma once

#include <cstdint>
#include <string>

struct ModelNeighbours {
  bool (*is_move_tool_active)();                            // the game's current tool is the move tool
  int32_t (*object_sale_value)(uint32_t object);            // what the object sells for, 0 for nothing
  std::string (*neighbor_name_cached)(int32_t neighbor_id); // a Sim's name, empty for none
  uint32_t (*top_window)();                                 // the game's current top window
};

// The one table; its defaults are set in model_neighbours_defaults.cpp.
ModelNeighbours& GameModelNeighbours();
// Puts the owners' functions back (tests).
void RestoreModelNeighbours();
