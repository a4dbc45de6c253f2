// What the key filter and the key dispatcher call outside the core: every
// predicate and handler of the modes they route keys to. Empty at load; the top
// layer fills it with the owners' functions, tests with recorders.
#pragma once

#include <cstdint>

struct KeyHandlers {
  // What is in front.
  bool (*screen_takes_typing)();
  bool (*screen_change_pending)();
  void (*refresh_model)();
  bool (*is_live_view)();
  uint32_t (*top_window)();
  bool (*is_pie_menu)(uint32_t window);
  uint32_t (*focused_item_window)();
  int32_t (*focused_lot_button_number)();
  bool (*focus_is_lot_thing)();

  // Lot search.
  bool (*is_lot_search_active)();
  void (*search_backspace)();
  void (*type_into_search)(uint32_t character);
  void (*open_search_result)(int32_t walk);
  void (*cancel_lot_search)();
  void (*search_step)(int32_t direction);
  void (*search_jump_to_end)(int32_t to_end);
  void (*end_lot_search)();
  void (*start_lot_search)();

  // Text fields and the cheat console.
  void (*echo_text_edit_backspace)();
  void (*echo_text_edit_char)(uint32_t character);
  bool (*echo_text_edit_key)(uint32_t virtual_key, bool ctrl, uint32_t window);
  bool (*cheat_console_active)();
  void (*cheat_list_step)(int32_t direction);
  void (*cheat_list_jump)(int32_t to_end);
  void (*run_cheat)();
  void (*start_cheat_console)();

  // Screen navigation.
  void (*cycle_group)(int32_t delta);
  void (*move_in_group)(int32_t delta);
  void (*jump_to_group_end)(bool to_end);
  void (*jump_to_group_by_letter)(char letter);
  void (*repeat_focus)();
  bool (*go_back)();
  void (*page_lot_things)(int32_t mode, int32_t direction);
  void (*describe_focused_sim)();
  void (*activate_focused)();
  bool (*change_focused_value)(int32_t delta);
  void (*toggle_show_focus)();
  bool (*cancel_pie_menu)();
  bool (*tutorial_escape)();
  void (*read_help_tip)();
  void (*cycle_catalog_room_filter)();
  void (*select_sim_by_number)(int32_t index, bool shift);
  void (*toggle_follow)();
  void (*open_manual)();

  // Review lists.
  void (*review_step_up)();
  void (*review_step_down)();
  void (*review_switch_list)(int32_t delta);

  // The game model.
  bool (*has_current_lot_object)();
  void (*walk_to_current_object)();
  void (*describe_room)();

  // The narrator.
  void (*speak_sim_status)();
  void (*toggle_narrator_level)();
  void (*toggle_social_filter)();
  void (*toggle_hour_announcements)();

  // House and building: what is held, the build cursor, the house map.
  bool (*is_placing_object)();
  bool (*build_cursor_active)();
  bool (*map_active)();
  bool (*is_move_tool_active)();
  bool (*is_terrain_cursor)();
  bool (*is_pool_cursor)();
  bool (*is_wallpaper_cursor)();
  bool (*is_floor_cursor)();
  bool (*is_product_button)(uint32_t window);
  void (*forget_placement)();
  bool (*queue_build_cursor_start)(uint32_t product_button);

  void (*move_held_object)(int32_t dx, int32_t dy, int32_t through_walls);
  void (*step_placement_spot)(int32_t direction);
  void (*step_placement_area)(int32_t direction);
  void (*turn_on_spot)(int32_t direction);
  void (*place_beside_next_thing)(int32_t direction);
  void (*place_held_object)();
  void (*repeat_placement_spot)();
  void (*sell_held_object)();
  bool (*cancel_placement)();
  bool (*remove_door_or_window)();

  void (*move_build_cursor)(int32_t dx, int32_t dy);
  void (*jump_to_room)(int32_t direction);
  void (*change_build_floor)(int32_t direction);
  void (*choose_ready_made_room)(int32_t direction);
  void (*build_at_cursor)(bool shift, bool ctrl);
  void (*build_cursor_off)();
  void (*toggle_build_start)();
  void (*build_cursor_to_sim)();
  void (*build_ready_made_room)();
  void (*say_build_cursor_all)();

  void (*move_map_cursor)(int32_t dx, int32_t dy, int32_t through_walls);
  void (*map_enter)();
  void (*map_walk_here)();
  void (*map_off)();
  void (*map_home)();
  void (*say_map_tile_all)();
  void (*map_change_floor)(int32_t direction);
  void (*cycle_map_filter)(int32_t direction);
  void (*map_follow_focus)();
  void (*toggle_map)();
  void (*house_report)();
  void (*toggle_cursor_sounds)();
};

// The one table.
KeyHandlers& Handlers();
