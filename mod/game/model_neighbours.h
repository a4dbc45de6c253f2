// Calls from the game model upwards: from the object reader into the object names
// above it, and into the later subsystems that own the operation (the house tools,
// the screens' window and Sim readers, the narration). Empty at load; the top layer
// fills it with the owners' functions, tests with scripted answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mod/game/reach_report.h"

struct CatalogEntry;

struct ModelNeighbours {
  bool (*is_move_tool_active)();                            // the game's current tool is the move tool
  int32_t (*object_sale_value)(uint32_t object);            // what the object sells for, 0 for nothing
  std::string (*neighbor_name_cached)(int32_t neighbor_id); // a Sim's name, empty for none
  uint32_t (*top_window)();                                 // the game's current top window
  // The line of the balloon it shows, without a name ("thinks: hunger"; a plain
  // balloon's words alone); empty for none.
  std::string (*last_balloon_words)(uint32_t object);
  std::vector<std::string> (*action_queue_lines)(int32_t neighbor_id);  // current action first
  std::string (*describe_appearance)(const std::string& mesh_name);     // feature words, empty for none
  void (*center_camera_on)(uint32_t object);
  bool (*pie_menu_opened_since)(uint64_t since_ms);
  void (*answer_next_pie_menu)(int32_t entry);  // the next pie menu within 3 s gets this entry
  ReachReport (*compute_reach)(int32_t level);
  // The build cursor's and the house map's tile and level; false (nothing written)
  // while they are off.
  bool (*build_cursor_position)(int32_t& tile_x, int32_t& tile_y, int32_t& level);
  bool (*map_cursor)(int32_t& tile_x, int32_t& tile_y, int32_t& level);
  bool (*is_live_view)();
  // The object names, for the object reader below them.
  std::string (*read_definition_name)(uint32_t definition);
  std::string (*definition_name_or_empty)(uint32_t definition);
  std::optional<CatalogEntry> (*catalog_entry_of_object)(uint32_t object);
};

// The one table.
ModelNeighbours& GameModelNeighbours();
