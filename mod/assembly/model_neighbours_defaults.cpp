/*
 * Builds the model's neighbour table from functions of the screen, house, narrator and object
 * layers. RestoreModelNeighbours copies it into GameModelNeighbours().
 */
#include "mod/assembly/assembly.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/object_names.h"
#include "mod/house/house_services.h"
#include "mod/narrator/narrator_services.h"
#include "mod/screens/create_a_sim/appearance.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/live/pie_menus.h"
#include "mod/screens/people/sim_data.h"

namespace {

ModelNeighbours DefaultNeighbours() {
  // Declared without {}, so any slot not assigned below gets only what ModelNeighbours' own member
  // initialisers give it.
  ModelNeighbours table;
  table.is_move_tool_active = &IsMoveToolActive;
  table.object_sale_value = &ObjectSaleValue;
  table.neighbor_name_cached = &NeighborNameCached;
  table.top_window = &TopWindow;
  table.last_balloon_words = &LastBalloonWords;
  table.action_queue_lines = &ActionQueueLines;
  table.describe_appearance = &DescribeAppearance;
  table.center_camera_on = &CenterCameraOn;
  table.pie_menu_opened_since = &PieMenuOpenedSince;
  table.answer_next_pie_menu = &AnswerNextPieMenu;
  table.compute_reach = &ComputeReach;
  table.build_cursor_position = &BuildCursorPosition;
  table.map_cursor = &MapCursor;
  table.is_live_view = &IsLiveView;
  table.read_definition_name = &ReadDefinitionName;
  table.definition_name_or_empty = &DefinitionNameOrEmpty;
  table.catalog_entry_of_object = &CatalogEntryOfObject;
  return table;
}

}  // namespace

// Whole-table assignment: every slot returns to its owner, replacing any recorder a test put in.
void RestoreModelNeighbours() { GameModelNeighbours() = DefaultNeighbours(); }
