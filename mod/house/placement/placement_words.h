// The words of buy-mode placement, each a plain function of what was read: the
// start of a placement, a spot and its area, the details list of the spots, a free
// position, and the lines after a drop, a refusal, a sale or a refused pick-up.
// Nothing here reads the game; the handlers read the facts and speak.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lot/lot_tiles.h"
#include "mod/house/placement/product_words.h"

// The opening of a placement: the product's line for a purchase (nothing when the
// catalogue has no product for it), what a moved object sells for; each with ". ".
std::string PurchaseOpening(const CatalogProduct* product, const FundsFact& funds);
std::string MovingOpening(const std::string& name, int32_t sale_value);

struct StartFacts {
  std::string opening;
  bool has_spot = false;
  std::string footprint;  // the best spot's FootprintText when it takes more than one tile
  std::string area_line;
  std::string reason;  // without a spot: why not
};
std::string StartLine(const StartFacts& facts);

// "%d of %d: %s" with the spot's place in its area and its words.
std::string SpotLineText(int32_t spot_index, size_t spot_count, const std::string& spot_words);
// The area's name with its number of spots and the spot line, or why it has none.
std::string AreaLineText(const std::string& label, size_t spot_count, const std::string& failure,
                         const std::string& spot_line);
// "takes %1$d tiles: ..." over the distinct tiles; empty without tiles.
std::string FootprintText(const std::vector<TilePosition>& tiles);
// Each tile once, in the order first met.
std::vector<TilePosition> DistinctTiles(const std::vector<TilePosition>& tiles);

struct SpotListFacts {
  std::string product_line;  // empty: not a purchase, or no product
  bool has_area = false;
  std::string label;
  size_t spot_count = 0;
  bool has_spot = false;
  int32_t spot_index = 0;
  std::vector<std::string> spot_phrases;
  std::vector<TilePosition> footprint;
  TilePosition tile;
  size_t use_tile_count = 0;
  std::string failure;  // why the area has no spot
  int32_t no_fit = 0;
  int32_t unreachable = 0;
  int32_t blocks_door = 0;
  int32_t leaves_unusable = 0;
  std::string main_error;  // the game's words for the commonest refusal; empty: none
};
std::vector<std::string> SpotListLines(const SpotListFacts& facts);

// The wall sides of a WallMaskAt mask in words, north, east, south, west in that
// order; empty without one.
std::string WallSideWords(int32_t mask);

struct FreePositionFacts {
  int32_t code = 0;  // the fit test's answer: 0 fits
  std::string error;  // the game's words for the code
  std::string runs_into;  // what stands on the footprint
  bool room_said = false;
  std::string previous_room;  // empty: nothing left
  std::string current_room;
  int32_t wall_mask = 0;
  bool away_from_walls = false;  // no wall on the footprint, an indoor room
  int32_t direction = 0;
  bool door_in_wall = false;
  std::string door_room;
  std::string behind_room;
  std::string toward;  // what stands in front
  int32_t x = 0;
  int32_t y = 0;
};
std::string FreePositionText(const FreePositionFacts& facts);

struct PlacedFacts {
  bool purchase = false;
  std::string name;
  FundsFact funds;  // after the purchase
  bool door_in_wall = false;
  int32_t door_use = 0;  // CheckDoorUse
  std::string door_blocker;
  bool portal = false;
  bool seated = false;
  std::string use_text;  // the seat's purpose, or the seat it is used from
  int32_t reach = 0;  // CheckPlacedReach
  bool another_in_hand = false;
};
std::string PlacedLine(const PlacedFacts& facts);
// The game refused a drop: its words, or "it does not fit" without them.
std::string RefusedDropLine(const std::string& error);
// "sold %s for %s, you have %s" when the funds grew, else "%s thrown away".
std::string SaleLine(const std::string& name, const FundsFact& before, const FundsFact& after);
std::string PickUpRefusedLine(const std::string& error, bool portal);
// The money between two funds, worked out wide and kept within the game's range.
int32_t FundsDifference(int32_t before, int32_t after);
