/*
 * Builds the screen layer's neighbour table from the lower and sibling layers, and
 * RestoreScreenNeighbours copies it into Neighbours(). DefaultNeighbours sets the travel, people,
 * design and catalogue slots itself, then hands the same table to four helpers, each filling one
 * group of slots. Several lambdas read Neighbours() or Navigator() when called. They therefore see
 * the live table and the navigator's current screen, not the state at the time the table was
 * built.
 */
#include "mod/assembly/assembly.h"
#include "mod/game/house/house_ratings.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/game/lists/object_menus.h"

#include "mod/game/files/iff_files.h"
#include "mod/game/lists/model_services.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/objects.h"
#include "mod/house/house_services.h"
#include "mod/narrator/narrator_services.h"
#include "mod/screens/create_a_sim/appearance.h"
#include "mod/screens/console/cheat_console.h"
#include "mod/screens/create_a_sim/create_a_sim.h"
#include "mod/screens/manual/manual.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/live/lot_search.h"
#include "mod/screens/live/page_turns.h"
#include "mod/screens/people/people_panels.h"
#include "mod/screens/live/pie_menus.h"
#include "mod/screens/people/sim_data.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/navigation/text_echo.h"
#include "mod/screens/travel/travel_screens.h"
#include "mod/screens/live/tutorial.h"

namespace {

// Goes through the live table twice: selected_person, then neighbor_id_of_person on its result.
// After a restore these are SelectedPerson and NeighborIdOfPerson, but a test recorder in either
// slot changes what this returns.
int32_t SelectedNeighbor() { return Neighbours().neighbor_id_of_person(Neighbours().selected_person()); }

// What a press and the details list reach beyond the readers.
void SetActivationDefaults(ScreenNeighbours& t) {
  // The table carries group keys as uint32_t while EnterAlikeGroup takes int32_t, so the key is
  // converted with static_cast. The group-selection slots in SetNavigatorDefaults convert the same
  // way.
  t.enter_alike_group = [](uint32_t key, int32_t index) { return EnterAlikeGroup(static_cast<int32_t>(key), index); };
  t.open_current_object_menu = &OpenCurrentObjectMenu;
  t.pick_up_for_move = &PickUpForMove;
  t.hold_placement_for = &HoldPlacementFor;
  t.note_pie_menu_choice = &NotePieMenuChoice;
  t.note_travel_destination = &NoteTravelDestination;
  // The lambda body returns nothing, so the slot's form does not depend on StepPersonality's
  // return type.
  t.step_personality = [](uint32_t window, int32_t delta) { StepPersonality(window, delta); };
  // the value picker being changed is the focused item
  t.personality_points_left = [] { return PersonalityPointsLeft(FocusedItemWindow()); };
  t.object_item_detail_lines = &ObjectItemDetailLines;
  t.product_details = &ProductDetails;
  t.house_plan_text = &HousePlanText;
  t.game_string = &GameString;
  t.hour_text = &HourText;
  // The caller gives no person: the hours read are those of the selected neighbour, chosen at call
  // time through SelectedNeighbor. ReadJobHours' result is passed back, and start and end are
  // filled through the caller's references.
  t.read_job_hours = [](int32_t& start, int32_t& end) { return ReadJobHours(SelectedNeighbor(), start, end); };
  t.gift_description = &GiftDescription;
  t.motive_description = &MotiveDescription;
  t.personality_descriptions = &PersonalityDescriptions;
  t.interest_index = &InterestIndex;
  // the press follow-up describes a button of the navigator's current screen
  t.is_outfit_dialog_arrow = [](uint32_t button) { return IsOutfitDialogArrow(Navigator().screen_window, button); };
  t.transform_look_index = [](uint32_t button) { return TransformLookIndex(Navigator().screen_window, button); };
  // Folds DesignArrowWhich's bool result and out-parameter into one value. A false return gives -1
  // whatever which holds, and a true return with which set to 2 gives 2.
  t.design_arrow_which = [](uint32_t button) -> int32_t {
    int32_t which = -1;
    return DesignArrowWhich(Navigator().screen_window, button, which) ? which : -1;
  };
}

// The navigator's neighbours.
void SetNavigatorDefaults(ScreenNeighbours& t) {
  t.cheat_console_tick = &CheatConsoleTick;
  t.narrator_tick = &NarratorTick;
  t.product_filter_tick = &ProductFilterTick;
  t.watch_game_speed = &WatchGameSpeed;
  t.placement_tick = &PlacementTick;
  t.build_cursor_tick = &BuildCursorTick;
  t.end_map_if_left = &EndMapIfLeft;
  t.house_report_on_arrival = &HouseReportOnArrival;
  t.camera_tick = &CameraTick;
  t.announce_tutorial_step = &AnnounceTutorialStep;
  t.text_edit_echo_tick = &TextEditEchoTick;
  t.reset_game_speed_watch = &ResetGameSpeedWatch;
  t.reset_placement = &ResetPlacement;
  t.reset_build_cursor = &ResetBuildCursor;
  t.reset_map = &ResetMap;
  t.reset_room_cue = &ResetRoomCue;
  t.reset_house_report = &ResetHouseReport;
  t.reset_camera_follow = &ResetCameraFollow;
  t.reset_tutorial_watch = &ResetTutorialWatch;
  t.reset_narrator = &ResetNarrator;

  // is_lot_search_active, end_lot_search, walk_to_current_object, is_placing_object,
  // is_move_tool_active and build_cursor_active point at the same functions as the key handler
  // table.
  t.is_lot_search_active = &IsLotSearchActive;
  t.end_lot_search = &EndLotSearch;
  t.room_filter_on = &RoomFilterOn;
  t.filtered_step = &FilteredProductStep;
  t.find_page_button = &FindPageButton;
  t.turn_page = &TurnPage;
  t.search_lot_objects = &SearchLotObjects;
  t.clear_object_search = &ClearObjectSearch;
  t.walk_to_current_object = &WalkToCurrentObject;
  t.family_portraits = &FamilyPortraits;
  t.action_queue_lines = &ActionQueueLines;
  t.is_placing_object = &IsPlacingObject;

  t.highlight_pie_entry = &HighlightPieEntry;
  t.choose_pie_entry = &ChoosePieEntry;
  t.camera_status_text = &CameraStatusText;
  t.credits_lines = &CreditsLines;
  t.give_text_field_input = &GiveTextFieldInput;

  t.is_move_tool_active = &IsMoveToolActive;
  t.build_cursor_active = &BuildCursorActive;
  t.is_unlimited_funds = &IsUnlimitedFunds;
  t.read_family_funds = &ReadFamilyFunds;
  t.product_button_line = &ProductButtonLine;
  t.catalog_current_button = &CatalogCurrentButton;

  t.selected_person = &SelectedPerson;
  t.neighbor_id_of_person = &NeighborIdOfPerson;
  t.find_object_module = &FindObjectModule;
  // The caller's HouseRatings is passed by reference, so the reading lands in the caller's own
  // object.
  t.read_house_ratings = [](HouseRatings& ratings) { return ReadHouseRatings(ratings); };
  t.set_current_lot_object = &SetCurrentLotObject;
  // The same int32_t conversion of the group key as enter_alike_group applies to all four
  // group-selection slots.
  t.take_group_selection = [](uint32_t key) { return TakeGroupSelection(static_cast<int32_t>(key)); };
  t.step_group_selection = [](uint32_t key, int32_t direction) {
    return StepGroupSelection(static_cast<int32_t>(key), direction);
  };
  t.group_selection = [](uint32_t key) { return GroupSelection(static_cast<int32_t>(key)); };
  t.set_group_selection = [](uint32_t key, int32_t selection) {
    SetGroupSelection(static_cast<int32_t>(key), selection);
  };
  // CurrentGroupKind's result is cast to uint32_t, the form the group key slots use.
  t.current_group_kind = [] { return static_cast<uint32_t>(CurrentGroupKind()); };
  t.current_lot_object_id = &CurrentLotObjectId;
  t.current_lot_object = &CurrentLotObject;
  t.describe_sim_look = &DescribeSimLook;

  t.lot_card_text = &LotCardText;
  t.lot_button_name = &LotButtonName;
  t.is_lot_listed = &IsLotListed;
  t.motive_value = &MotiveValue;
  t.relationship_panel_values = &RelationshipPanelValues;
  t.personality_trait_value = &PersonalityTraitValue;
  t.interest_level = &InterestLevel;
  t.family_item_member_ids = &FamilyItemMemberIds;
  t.family_item_name = &FamilyItemName;
  // The slot receives a person. ReadActionQueue is called with that person's neighbour id, looked
  // up at call time through the live table's neighbor_id_of_person.
  t.read_action_queue = [](uint32_t person) { return ReadActionQueue(Neighbours().neighbor_id_of_person(person)); };
  t.queue_entry_text = &QueueEntryText;
  t.read_sim_mood = &ReadSimMood;
  t.relationship_bars = &RelationshipBars;
  t.read_skill_value = &ReadSkillValue;
  t.read_promotion_need = &ReadPromotionNeed;
  t.read_personality_traits = &ReadPersonalityTraits;
  t.neighbor_bio_text = &NeighborBioText;
  t.personality_value = &PersonalityValue;
  t.design_outfit_choice = &DesignOutfitChoice;
  t.current_outfit_index = &CurrentOutfitIndex;
  t.is_pet_select_dialog = &IsPetSelectDialog;
  t.describe_appearance = &DescribeAppearance;
}

// The navigation's upper steps.
void SetNavigationDefaults(ScreenNeighbours& t) {
  // activate_focused runs the same ActivateFocused as the key handler table's slot.
  t.announce_focus = &AnnounceFocus;
  t.announce_screen = &AnnounceScreen;
  t.follow_up_press = &FollowUpPress;
  t.activate_focused = &ActivateFocused;
  t.clear_house_plan_cache = &ClearHousePlanCache;
}

// What the window readers, the model and the navigation ask of the screen families.
void SetFamilyDefaults(ScreenNeighbours& t) {
  t.find_view_control = &FindViewControl;
  t.view_control_text = &ViewControlText;
  t.live_panel_button = &LivePanelButton;
  t.view_control_first_button = &ViewControlFirstButton;
  t.pause_button = &PauseButton;
  t.view_control_extra_button = &ViewControlExtraButton;
  t.speed_button = &SpeedButton;
  t.is_view_control_button = &IsViewControlButton;
  t.is_speed_button = &IsSpeedButton;
  t.read_speed_buttons = &ReadSpeedButtons;
  t.is_control_panel_open = &IsControlPanelOpen;
  t.is_build_panel_shown = &IsBuildPanelShown;
  t.camera_zoom = &CameraZoom;
  t.is_pie_menu = &IsPieMenu;
  t.pie_menu_entries = &PieMenuEntries;
  t.is_tutorial_dialog_group = &IsTutorialDialogGroup;
  t.is_tutorial_dialog_label = &IsTutorialDialogLabel;
  t.lot_button_lot_id = &LotButtonLotId;
  // open_manual is the same OpenManual as the key handler table's slot.
  t.open_manual = &OpenManual;
  t.check_name_cache_neighborhood = &CheckNameCacheNeighborhood;
}

ScreenNeighbours DefaultNeighbours() {
  // Declared without {}, so a slot no assignment below reaches gets only ScreenNeighbours' own
  // member initialisers.
  ScreenNeighbours table;
  table.lot_objects_fingerprint = &LotObjectsFingerprint;
  table.travel_screen_of = &TravelScreenOf;
  table.lot_buttons_left_to_right = &LotButtonsLeftToRight;
  table.travel_filter_mask = &TravelFilterMask;
  table.lot_button_kind_mask = &LotButtonKindMask;
  table.is_lot_in_use = &IsLotInUse;
  table.read_people_panels = &ReadPeoplePanels;
  table.family_members_of = &FamilyMembersOf;
  table.member_neighbor_id = &MemberNeighborId;
  table.gift_name = &GiftName;
  table.gift_count = &GiftCount;
  table.is_people_bars_label = &IsPeopleBarsLabel;
  table.people_panel_bars_window = &PeoplePanelBarsWindow;
  table.design_character_buttons = &DesignCharacterButtons;
  table.design_personality_window = &DesignPersonalityWindow;
  table.outfit_preview_window = &OutfitPreviewWindow;
  table.is_personality_widget = &IsPersonalityWidget;
  table.personality_widget_name = &PersonalityWidgetName;
  table.find_cheat_console = &FindCheatConsole;
  table.neighbor_name_cached = &NeighborNameCached;
  table.help_tip_pending = &HelpTipPending;
  table.build_kind_groups = &BuildKindGroups;
  table.build_room_groups = &BuildRoomGroups;
  table.group_title = &GroupTitle;
  table.is_product_button = &IsProductButton;
  table.read_product_button = &ReadProductButton;
  // None of the four helpers reads the table it fills, and their lambdas capture nothing from it,
  // so the helpers could run in any order.
  SetNavigatorDefaults(table);
  SetActivationDefaults(table);
  SetFamilyDefaults(table);
  SetNavigationDefaults(table);
  return table;
}

}  // namespace

// Whole-table assignment replaces any test recorder in any slot. Because the lambdas read
// Neighbours() at call time, a recorder put in later is still seen by them, SelectedNeighbor
// included.
void RestoreScreenNeighbours() { Neighbours() = DefaultNeighbours(); }
