// Calls from the screen readers into operations of other modules: of a screen
// family from the window readers, the screen model or the navigation below it, or
// of an owner in a later layer. Empty at load; the top layer fills it with the
// owners' functions, tests with scripted answers and recorders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/house/house_ratings.h"
#include "mod/screens/screen_model.h"
#include "mod/screens/screen_records.h"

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

  // ---- the navigator's neighbours ----
  // The periodic work of the tick, in the tick's order, and the UI resets.
  void (*cheat_console_tick)();
  void (*narrator_tick)();
  void (*product_filter_tick)();
  void (*watch_game_speed)(uint32_t screen);
  void (*placement_tick)();
  void (*build_cursor_tick)();
  void (*end_map_if_left)();
  void (*house_report_on_arrival)();
  void (*camera_tick)();
  void (*announce_tutorial_step)();
  void (*text_edit_echo_tick)();
  void (*reset_game_speed_watch)();
  void (*reset_placement)();
  void (*reset_build_cursor)();
  void (*reset_map)();
  void (*reset_room_cue)();
  void (*reset_house_report)();
  void (*reset_camera_follow)();
  void (*reset_tutorial_watch)();
  void (*reset_narrator)();

  // Lot search, page turns and the catalogue room filter.
  bool (*is_lot_search_active)();
  void (*end_lot_search)();
  bool (*room_filter_on)();
  void (*filtered_step)(int32_t delta);
  uint32_t (*find_page_button)(const ScreenGroup& group, int32_t delta);  // 0: none
  void (*turn_page)(const ScreenGroup& group, uint32_t button, int32_t delta, bool by_room_filter);
  // The lot browser's search (the game model): the match count, and its end.
  int32_t (*search_lot_objects)(const std::string& text);
  void (*clear_object_search)();
  void (*walk_to_current_object)();

  // The camera's view of the people panel, the action queue and a held object.
  std::vector<uint32_t> (*family_portraits)(uint32_t people_panel);
  std::vector<std::string> (*action_queue_lines)(int32_t neighbor_id);
  bool (*is_placing_object)();

  // Pie menus, camera, credits, text fields.
  bool (*highlight_pie_entry)(uint32_t pie_menu, int32_t index);
  bool (*choose_pie_entry)(uint32_t pie_menu, int32_t index);
  std::string (*camera_status_text)();
  bool (*credits_lines)(uint32_t screen);
  void (*give_text_field_input)(uint32_t window);

  // The house tools.
  bool (*is_move_tool_active)();
  bool (*build_cursor_active)();
  bool (*is_unlimited_funds)();
  bool (*read_family_funds)(int32_t& funds);
  std::string (*product_button_line)(uint32_t window);
  uint32_t (*catalog_current_button)();

  // The game model: objects, ratings, the lot browser, a Sim's look.
  uint32_t (*selected_person)();
  int32_t (*neighbor_id_of_person)(uint32_t person);
  uint32_t (*find_object_module)();
  bool (*read_house_ratings)(HouseRatings& ratings);
  void (*set_current_lot_object)(int32_t id);
  int32_t (*take_group_selection)(uint32_t key);
  int32_t (*step_group_selection)(uint32_t key, int32_t direction);
  int32_t (*group_selection)(uint32_t key);
  void (*set_group_selection)(uint32_t key, int32_t selection);
  uint32_t (*current_group_kind)();
  int32_t (*current_lot_object_id)();
  uint32_t (*current_lot_object)();
  std::string (*describe_sim_look)(uint32_t person);

  // Lot cards, people panels, Create-a-Sim, Sim data.
  std::string (*lot_card_text)(uint32_t lot_button);
  std::string (*lot_button_name)(uint32_t lot_button);
  bool (*is_lot_listed)(uint32_t screen, int32_t lot_number);
  int32_t (*motive_value)(uint32_t window);
  bool (*relationship_panel_values)(uint32_t window, int32_t& daily, int32_t& lifetime);
  bool (*personality_trait_value)(uint32_t window, int32_t& value);
  int32_t (*interest_level)(uint32_t window);
  std::vector<int32_t> (*family_item_member_ids)(uint32_t family_entry);
  std::string (*family_item_name)(uint32_t family_entry);
  int32_t (*personality_value)(uint32_t window);
  bool (*design_outfit_choice)(uint32_t screen, int32_t which, OutfitChoice& choice);
  bool (*current_outfit_index)(uint32_t dialog, OutfitChoice& choice);
  bool (*is_pet_select_dialog)(uint32_t dialog);
  std::string (*describe_appearance)(const std::string& mesh_name);
  std::vector<ActionQueueEntry> (*read_action_queue)(uint32_t person);
  std::string (*queue_entry_text)(const ActionQueueEntry& entry);
  bool (*read_sim_mood)(int32_t neighbor_id, int32_t& mood);
  int32_t (*relationship_bars)(int32_t mood);
  bool (*read_skill_value)(int32_t neighbor_id, int32_t skill, int32_t& value);
  bool (*read_promotion_need)(int32_t neighbor_id, int32_t skill, int32_t& need);
  bool (*read_personality_traits)(int32_t neighbor_id, PersonalityTraits& traits);
  std::string (*neighbor_bio_text)(int32_t neighbor_id);

  // ---- activation and item details ----
  bool (*enter_alike_group)(uint32_t key, int32_t index);  // true: an alike group opened
  void (*open_current_object_menu)();
  void (*pick_up_for_move)();
  void (*hold_placement_for)(uint32_t duration_ms);
  void (*note_pie_menu_choice)(const std::string& label);
  void (*note_travel_destination)(const std::string& short_name);
  void (*step_personality)(uint32_t window, int32_t delta);
  int32_t (*personality_points_left)();  // -1 when unreadable
  std::vector<std::string> (*object_item_detail_lines)(int32_t index);
  std::vector<std::string> (*product_details)(uint32_t window);
  std::vector<std::string> (*house_plan_text)(int32_t lot_number);
  std::string (*game_string)(const std::string& file, int32_t list_id, int32_t index);
  std::string (*hour_text)(int32_t hour);
  bool (*read_job_hours)(int32_t& start, int32_t& end);  // of the selected Sim
  std::string (*gift_description)(uint32_t window);
  std::string (*motive_description)(uint32_t window);
  bool (*personality_descriptions)(uint32_t window, std::string& first, std::string& second);
  int32_t (*interest_index)(uint32_t window);  // negative: none
  bool (*is_outfit_dialog_arrow)(uint32_t button);
  int32_t (*transform_look_index)(uint32_t button);  // -1: not a look arrow
  int32_t (*design_arrow_which)(uint32_t button);    // -1: not a head or body arrow

  // ---- the navigation's upper steps, for the steps below them ----
  // The navigator's tick announces and follows up a press; a focus move may press;
  // the description caches go with the details' house plans.
  void (*announce_focus)(bool with_group);
  void (*announce_screen)();
  void (*follow_up_press)();
  void (*activate_focused)();
  void (*clear_house_plan_cache)();

  // ---- the screen families, for the window readers, the model and the navigation ----
  // The live view's view control and control panel.
  uint32_t (*find_view_control)(uint32_t window);
  std::string (*view_control_text)(uint32_t window);
  uint32_t (*live_panel_button)(uint32_t view_control);
  uint32_t (*view_control_first_button)(uint32_t view_control);
  uint32_t (*pause_button)(uint32_t view_control);
  uint32_t (*view_control_extra_button)(uint32_t view_control);
  uint32_t (*speed_button)(uint32_t view_control, int n);
  bool (*is_view_control_button)(uint32_t window);
  bool (*is_speed_button)(uint32_t window);
  SpeedButtons (*read_speed_buttons)(uint32_t view_control);
  bool (*is_control_panel_open)(uint32_t screen);
  bool (*is_build_panel_shown)(uint32_t screen);
  int (*camera_zoom)();
  // Pie menus, the tutorial, travel lots, the manual and the Sims' names.
  bool (*is_pie_menu)(uint32_t window);
  std::vector<std::string> (*pie_menu_entries)(uint32_t pie_menu);
  bool (*is_tutorial_dialog_group)(const ScreenGroup& group);
  bool (*is_tutorial_dialog_label)(const ScreenItem& item);
  int32_t (*lot_button_lot_id)(uint32_t lot_button);
  void (*open_manual)();
  void (*check_name_cache_neighborhood)();
};

// The one table.
ScreenNeighbours& Neighbours();
