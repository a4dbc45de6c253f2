// Calls from the screen readers into operations whose owners are not built yet (or
// sit where a direct call would tie the modules in a knot). Each entry defaults to
// the owner's function; tests put scripted answers and recorders in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_model.h"
#include "mod/screens/travel_screens.h"

struct WindowWalk;
struct CatalogProduct;

struct ScreenNeighbours {
  uint32_t (*lot_objects_fingerprint)();                           // lot's saleable objects, 0 for none
  uint32_t (*travel_screen_of)(uint32_t window);                   // enclosing travel screen, 0 for none
  std::vector<LotTabPair> (*lot_buttons_left_to_right)(uint32_t);  // the screen's filter tabs

  // The travel screens' filter and lot states.
  uint32_t (*travel_filter_mask)(uint32_t screen);
  uint32_t (*lot_button_kind_mask)(uint32_t lot_button);
  bool (*is_lot_in_use)(int32_t lot_id);

  // The people panels and the family picker.
  bool (*read_people_panels)(WindowWalk& walk, uint32_t window, bool& descend);
  std::vector<uint32_t> (*family_members_of)(uint32_t family_entry);
  int32_t (*member_neighbor_id)(uint32_t member);
  std::string (*gift_name)(uint32_t window);
  int32_t (*gift_count)(uint32_t window);
  bool (*is_people_bars_label)(uint32_t window);
  uint32_t (*people_panel_bars_window)(uint32_t window);

  // Create-a-Sim.
  std::vector<uint32_t> (*design_character_buttons)(uint32_t screen);
  uint32_t (*design_personality_window)(uint32_t screen);
  uint32_t (*outfit_preview_window)(uint32_t dialog);
  bool (*is_personality_widget)(uint32_t window);
  std::string (*personality_widget_name)(uint32_t window);

  uint32_t (*find_cheat_console)();
  std::string (*neighbor_name_cached)(int32_t neighbor_id);

  // The game model: the help tip and the lot's things.
  bool (*help_tip_pending)();
  ScreenGroup (*build_kind_groups)();
  ScreenGroup (*build_room_groups)();
  std::string (*group_title)(uint32_t group_key);

  // The catalogue's product buttons (house and building).
  bool (*is_product_button)(uint32_t window);
  bool (*read_product_button)(uint32_t window, CatalogProduct& product);
};

// The one table; its defaults are set in screen_neighbours_defaults.cpp.
ScreenNeighbours& Neighbours();
// Puts the owners' functions back (tests).
void RestoreScreenNeighbours();
