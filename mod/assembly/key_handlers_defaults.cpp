/*
 * Builds the default key handler table by pointing each slot at its owning layer's function, and
 * RestoreKeyHandlers copies that table into the live one from Handlers(). Most slots take the
 * owner's function directly. A few are lambdas that adapt a signature, turning an int32_t flag
 * into a bool or reading a field of the navigator. Tests can put recorders into slots and call
 * RestoreKeyHandlers to bring the owners back.
 */
#include "mod/assembly/assembly.h"
#include "mod/core/key_handlers.h"
#include "mod/core/speech/review_lists.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/object_menus.h"
#include "mod/game/house/room_description.h"
#include "mod/house/house_services.h"
#include "mod/narrator/narrator_services.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/console/cheat_console.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/live/lot_search.h"
#include "mod/screens/live/page_turns.h"
#include "mod/screens/manual/manual.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/live/pie_menus.h"
#include "mod/screens/navigation/text_echo.h"
#include "mod/screens/live/tutorial.h"

namespace {

KeyHandlers Defaults() {
  // Value-initialised, so any slot not assigned below stays null.
  KeyHandlers t{};
  t.screen_takes_typing = &ScreenTakesTyping;
  // Reads Navigator().change_pending at each call, not once when the table is built.
  t.screen_change_pending = [] { return Navigator().change_pending; };
  t.refresh_model = &RefreshModel;
  t.is_live_view = &IsLiveView;
  // top_window and is_pie_menu point at the same functions the model and screen neighbour tables
  // use, so every table answers these questions alike.
  t.top_window = &TopWindow;
  t.is_pie_menu = &IsPieMenu;
  t.focused_item_window = &FocusedItemWindow;
  t.focused_lot_button_number = &FocusedLotButtonNumber;
  t.focus_is_lot_thing = &FocusIsLotThing;

  // is_lot_search_active and end_lot_search, like walk_to_current_object below, are the same
  // functions the screen neighbours table holds.
  t.is_lot_search_active = &IsLotSearchActive;
  t.search_backspace = &SearchBackspace;
  t.type_into_search = &TypeIntoSearch;
  // The slot passes an int32_t, and any nonzero value becomes true, so 2 acts like 1.
  t.open_search_result = [](int32_t walk) { OpenSearchResult(walk != 0); };
  t.cancel_lot_search = &CancelLotSearch;
  t.search_step = &SearchStep;
  // The same conversion applies here: a nonzero to_end gives true, and 0 gives false.
  t.search_jump_to_end = [](int32_t to_end) { SearchJumpToEnd(to_end != 0); };
  t.end_lot_search = &EndLotSearch;
  t.start_lot_search = &StartLotSearch;

  t.echo_text_edit_backspace = &EchoTextEditBackspace;
  t.echo_text_edit_char = &EchoTextEditChar;
  t.echo_text_edit_key = &EchoTextEditKey;
  t.cheat_console_active = &CheatConsoleActive;
  t.cheat_list_step = &CheatListStep;
  t.cheat_list_jump = &CheatListJump;
  t.run_cheat = &RunCheat;
  t.start_cheat_console = &StartCheatConsole;

  t.cycle_group = &CycleGroup;
  t.move_in_group = &MoveInGroup;
  t.jump_to_group_end = &JumpToGroupEnd;
  t.jump_to_group_by_letter = &JumpToGroupByLetter;
  t.repeat_focus = &RepeatFocus;
  t.go_back = &GoBack;
  t.page_lot_things = &PageLotThings;
  t.describe_focused_sim = &DescribeFocusedSim;
  // activate_focused and open_manual also sit in the screen neighbours table with these same
  // functions.
  t.activate_focused = &ActivateFocused;
  t.change_focused_value = &ChangeFocusedValue;
  t.toggle_show_focus = &ToggleShowFocus;
  t.cancel_pie_menu = &CancelPieMenu;
  t.tutorial_escape = &TutorialEscape;
  t.read_help_tip = &ReadHelpTip;
  t.cycle_catalog_room_filter = &CycleCatalogRoomFilter;
  t.select_sim_by_number = &SelectSimByNumber;
  t.toggle_follow = &ToggleFollow;
  t.open_manual = &OpenManual;

  t.review_step_up = &ReviewStepUp;
  t.review_step_down = &ReviewStepDown;
  t.review_switch_list = &ReviewSwitchList;

  t.has_current_lot_object = &HasCurrentLotObject;
  t.walk_to_current_object = &WalkToCurrentObject;
  t.describe_room = &DescribeRoom;

  t.speak_sim_status = &SpeakSimStatus;
  t.toggle_narrator_level = &ToggleNarratorLevel;
  t.toggle_social_filter = &ToggleSocialFilter;
  t.toggle_hour_announcements = &ToggleHourAnnouncements;

  // is_placing_object, build_cursor_active, is_move_tool_active and is_product_button point at the
  // same functions as the screen neighbours table.
  t.is_placing_object = &IsPlacingObject;
  t.build_cursor_active = &BuildCursorActive;
  t.map_active = &MapActive;
  t.is_move_tool_active = &IsMoveToolActive;
  t.is_terrain_cursor = &IsTerrainCursor;
  t.is_pool_cursor = &IsPoolCursor;
  t.is_wallpaper_cursor = &IsWallpaperCursor;
  t.is_floor_cursor = &IsFloorCursor;
  t.is_product_button = &IsProductButton;
  t.forget_placement = &ForgetPlacement;
  t.queue_build_cursor_start = &QueueBuildCursorStart;

  t.move_held_object = &MoveHeldObject;
  t.step_placement_spot = &StepPlacementSpot;
  t.step_placement_area = &StepPlacementArea;
  t.turn_on_spot = &TurnOnSpot;
  t.place_beside_next_thing = &PlaceBesideNextThing;
  t.place_held_object = &PlaceHeldObject;
  t.repeat_placement_spot = &RepeatPlacementSpot;
  t.sell_held_object = &SellHeldObject;
  t.cancel_placement = &CancelPlacement;
  t.remove_door_or_window = &RemoveDoorOrWindow;

  t.move_build_cursor = &MoveBuildCursor;
  t.jump_to_room = &JumpToRoom;
  t.change_build_floor = &ChangeBuildFloor;
  t.choose_ready_made_room = &ChooseReadyMadeRoom;
  t.build_at_cursor = &BuildAtCursor;
  t.build_cursor_off = &BuildCursorOff;
  t.toggle_build_start = &ToggleBuildStart;
  t.build_cursor_to_sim = &BuildCursorToSim;
  t.build_ready_made_room = &BuildReadyMadeRoom;
  t.say_build_cursor_all = &SayBuildCursorAll;

  t.move_map_cursor = &MoveMapCursor;
  t.map_enter = &MapEnter;
  t.map_walk_here = &MapWalkHere;
  t.map_off = &MapOff;
  t.map_home = &MapHome;
  t.say_map_tile_all = &SayMapTileAll;
  t.map_change_floor = &MapChangeFloor;
  t.cycle_map_filter = &CycleMapFilter;
  t.map_follow_focus = &MapFollowFocus;
  t.toggle_map = &ToggleMap;
  t.house_report = &HouseReport;
  t.toggle_cursor_sounds = &ToggleCursorSounds;
  // Returned by value; none of the owners listed here is called while the table is built, since
  // only their addresses are taken.
  return t;
}

}  // namespace

// Assigns a whole fresh table, so every slot a test replaced goes back to its owner at once.
void RestoreKeyHandlers() { Handlers() = Defaults(); }
