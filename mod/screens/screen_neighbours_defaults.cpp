/*
 * Builds the default seam table, pointing each entry of ScreenNeighbours at its real reader
 * function, and keeps one copy of it in a global inside an anonymous namespace. Neighbours() hands
 * that copy out by reference, so callers read the current entries and tests swap single entries in
 * place. RestoreScreenNeighbours() rebuilds the whole table from the defaults, so a swap made in
 * one test does not leak into the next.
 */
#include "mod/screens/screen_neighbours.h"

#include "mod/game/model_services.h"
#include "mod/house/house_services.h"
#include "mod/screens/cheat_console.h"
#include "mod/screens/create_a_sim.h"
#include "mod/screens/people_panels.h"
#include "mod/screens/sim_data.h"
#include "mod/screens/travel_screens.h"

namespace {

ScreenNeighbours DefaultNeighbours() {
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
  return table;
}

ScreenNeighbours g_neighbours = DefaultNeighbours();

}  // namespace

ScreenNeighbours& Neighbours() { return g_neighbours; }

// Assigns a fresh default table over the whole global, so entries that tests set by hand outside
// the default list also go back to the table's own defaults.
void RestoreScreenNeighbours() { g_neighbours = DefaultNeighbours(); }
