// What a lot thing's item says: one caption line when the focus reaches it and the
// detail lines behind it; the same for one game object or a spot on the lot, and a
// Sim's look. Facts are read from the game first, then composed by plain functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lists/lot_lists.h"

constexpr int32_t kCaptionModeByKind = 0;
constexpr int32_t kCaptionModeByRoom = 1;

struct LotCaptionState {
  int32_t just_bought_id = -1;
  int32_t caption_mode = kCaptionModeByKind;  // the room is named only by kind
};
LotCaptionState& CaptionState();

// Message ids by sector: 0 along increasing x, 2 along decreasing y.
extern const int32_t CompassDirectionTable[8];

// What the game says of a group's first thing, read once for a caption or details.
struct ThingFacts {
  bool reachable = true;
  bool broken = false;
  bool dirty = false;
  std::vector<std::string> action_lines;  // a Sim's queue, current action first
  std::string balloon;
  std::vector<std::string> look_lines;    // details only
  std::vector<int32_t> categories;        // details only: messages of rows 1 to 11 that hold
  int32_t sale_value = 0;                 // details only
};
ThingFacts ReadThingFacts(const AlikeGroup& group, bool for_details);

std::string ComposeItemCaption(const AlikeGroup& group, const LotSnapshot& snapshot, const ThingFacts& facts,
                               const LotCaptionState& state);
std::vector<std::string> ComposeItemLines(const AlikeGroup& group, const LotSnapshot& snapshot,
                                          const ThingFacts& facts);
// "right here", "1 tile %s" or "%d tiles %s" from the reference to the thing.
std::string DistanceText(const ObjectInfo& reference, const ObjectInfo& thing);

std::string ObjectItemCaption(const AlikeGroup& group, const LotSnapshot& snapshot);
std::vector<std::string> BuildObjectItemLines(const AlikeGroup& group, const LotSnapshot& snapshot);
int32_t CompassDirectionText(const ObjectInfo& from, const ObjectInfo& to);
// Cached for 3000 ms and one object module.
bool ObjectReachable(int32_t object_id);
std::string DescribeObject(uint32_t object);
std::string TileSpotCaption(int32_t tile_x, int32_t tile_y, int32_t level);
std::vector<std::string> SimLookText(uint32_t person);
void MarkJustBought(uint32_t object);
std::string DescribeSimLook(uint32_t person);

// Puts the caption state back to its initial values when the lot changed.
void FollowLotForCaptions();

// The caption state's initial values and an empty unreachable cache (a new lot; a
// new load; the test kit between tests).
void ResetLotCaptions();
