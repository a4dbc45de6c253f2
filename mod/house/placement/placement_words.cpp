/*
 * Turns facts that were already read into the spoken lines of buy-mode placement. AddPiece builds
 * each line from optional pieces, so an empty piece adds neither words nor a separator.
 * FreePositionText chains the fit, the room, the walls, the facing, the door's wall, what stands
 * ahead and the tile. PlacedLine chains the bought or placed words, the funds left, the use words
 * and the hint that another one is in hand. SpotListLines gives the details list for an area and
 * its current spot, ending with the area's refusal counts.
 */
#include "mod/house/placement/placement_words.h"

#include <algorithm>
#include <limits>

#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/house/reach/spot_words.h"

namespace {

// Wall mask bits with their side words, in the order they are said.
struct WallSide {
  int32_t bit;
  MessageId word;
};
// The bits are listed as north 1, east 8, south 4, west 2, so a mask of 9 reads "north, east"
// whatever the bit order.
constexpr WallSide kWallSides[] = {{1, kMsgNorth2}, {8, kMsgEast2}, {4, kMsgSouth2}, {2, kMsgWest2}};

// Skipping empty pieces is what lets callers pass optional words unconditionally; a separator is
// written only between two non-empty pieces.
void AddPiece(std::string& text, const char* separator, const std::string& piece) {
  if (piece.empty()) return;
  if (!text.empty()) text += separator;
  text += piece;
}

// Code 0 alone counts as fitting. Otherwise the game's words are used when there are any, and what
// stands on the footprint is added after a comma.
std::string FitWords(const FreePositionFacts& facts) {
  if (facts.code == 0) return ModText(kMsgFits);
  std::string words = facts.error.empty() ? std::string(ModText(kMsgDoesNotFit))
                                          : FormatString(ModText(kMsgDoesNotFit2), facts.error);
  if (!facts.runs_into.empty()) words += ", " + FormatString(ModText(kMsgRunsInto), facts.runs_into);
  return words;
}

// With no earlier room, or the same room again, only the current room is named; a real change
// gives the leaving and entering form.
std::string RoomWords(const FreePositionFacts& facts) {
  if (!facts.room_said || facts.current_room.empty()) return {};
  if (facts.previous_room.empty() || facts.previous_room == facts.current_room) return facts.current_room;
  return FormatString(ModText(kMsgLeavingEntering), facts.previous_room, facts.current_room);
}

// A door in a wall is judged first by door_use (1 a blocker named, 2 unreachable, else walkable).
// Any other portal says nothing of use. Use words from a seat come before the reach result, where
// reach 2 means no Sim and 1 means Sims can.
std::string UseWords(const PlacedFacts& facts) {
  if (facts.door_in_wall) {
    if (facts.door_use == 1) return FormatString(ModText(kMsgWarningSimsCantUse), facts.door_blocker);
    if (facts.door_use == 2) return ModText(kMsgWarningSimsCantGet);
    return ModText(kMsgSimsCanWalkThrough);
  }
  if (facts.portal) return {};
  if (!facts.use_text.empty())
    return FormatString(ModText(facts.seated ? kMsgUseSittingDown : kMsgUsed), facts.use_text);
  if (facts.reach == 2) return ModText(kMsgNoSimCanReach);
  if (facts.reach == 1) return ModText(kMsgSimsCanReach);
  return {};
}

}  // namespace

// Each tile is compared with those already kept, so duplicates drop out and the order in which
// tiles were first met survives.
std::vector<TilePosition> DistinctTiles(const std::vector<TilePosition>& tiles) {
  std::vector<TilePosition> distinct;
  for (const TilePosition& tile : tiles) {
    const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                  [&](const TilePosition& t) { return t.x == tile.x && t.y == tile.y; });
    if (!seen) distinct.push_back(tile);
  }
  return distinct;
}

std::string PurchaseOpening(const CatalogProduct* product, const FundsFact& funds) {
  if (product == nullptr) return {};
  return ProductLine(*product, MoneyText(product->price), funds) + ". ";
}

std::string MovingOpening(const std::string& name, int32_t sale_value) {
  return FormatString(ModText(kMsgMovingSells), name, MoneyText(sale_value)) + ". ";
}

std::string StartLine(const StartFacts& facts) {
  // Without a spot the line is the opening plus the reason, and the footprint and area words are
  // not used.
  if (!facts.has_spot) return facts.opening + FormatString(ModText(kMsgNoSpotFloor), facts.reason);
  std::string line = facts.opening;
  if (!facts.footprint.empty()) line += facts.footprint + ". ";
  return line + facts.area_line;
}

std::string SpotLineText(int32_t spot_index, size_t spot_count, const std::string& spot_words) {
  // spot_index counts from 0 and is shown from 1, widened so that index plus one cannot overflow.
  return FormatString(ModText(kMsgNOfMColonName), int64_t{spot_index} + 1, spot_count, spot_words);
}

std::string AreaLineText(const std::string& label, size_t spot_count, const std::string& failure,
                         const std::string& spot_line) {
  // An area with no spots says only its failure. One spot uses the singular message; more give the
  // count before the spot line.
  if (spot_count == 0) return FormatString(ModText(kMsgNoSpot), label, failure);
  const std::string count = spot_count == 1 ? FormatString(ModText(kMsgNameOneSpot), label)
                                            : FormatString(ModText(kMsgSpots), label, spot_count);
  return count + ". " + spot_line;
}

std::string FootprintText(const std::vector<TilePosition>& tiles) {
  const std::vector<TilePosition> distinct = DistinctTiles(tiles);
  if (distinct.empty()) return {};
  // Example: tiles (3,4), (4,4), (3,4) give 2 distinct tiles, a west-east span of 4-3+1 = 2 and a
  // north-south span of 1.
  int64_t min_x = distinct[0].x, max_x = distinct[0].x, min_y = distinct[0].y, max_y = distinct[0].y;
  for (const TilePosition& tile : distinct) {
    min_x = std::min<int64_t>(min_x, tile.x);
    max_x = std::max<int64_t>(max_x, tile.x);
    min_y = std::min<int64_t>(min_y, tile.y);
    max_y = std::max<int64_t>(max_y, tile.y);
  }
  return FormatString(ModText(kMsgTakesTilesWestEast), distinct.size(), max_x - min_x + 1, max_y - min_y + 1);
}

std::vector<std::string> SpotListLines(const SpotListFacts& facts) {
  std::vector<std::string> lines;
  if (!facts.product_line.empty()) lines.push_back(facts.product_line);
  if (!facts.has_area) return lines;
  if (facts.has_spot) {
    lines.push_back(SpotLineText(facts.spot_index, facts.spot_count, facts.label));
    lines.insert(lines.end(), facts.spot_phrases.begin(), facts.spot_phrases.end());
    // A thing of one tile says nothing of its size.
    const std::string footprint = FootprintText(facts.footprint);
    // FootprintText is built in every case but added only for more than one distinct tile,
    // matching the one-tile rule above.
    if (DistinctTiles(facts.footprint).size() > 1) lines.push_back(footprint);
    lines.push_back(FormatString(ModText(kMsgTile), facts.tile.x, facts.tile.y));
    lines.push_back(facts.use_tile_count == 1 ? std::string(ModText(kMsgUsed1Tile))
                                              : FormatString(ModText(kMsgUsedTiles), facts.use_tile_count));
  } else {
    lines.push_back(FormatString(ModText(kMsgNoSpot), facts.label, facts.failure));
  }
  // With an area, the counts line is always added, whether or not it has a spot, and the most
  // common refusal follows when one is known.
  lines.push_back(FormatString(ModText(kMsgGoodSpotsDo), facts.label, facts.spot_count, facts.no_fit,
                               facts.unreachable, facts.blocks_door, facts.leaves_unusable));
  if (!facts.main_error.empty()) lines.push_back(FormatString(ModText(kMsgMostly), facts.main_error));
  return lines;
}

std::string WallSideWords(int32_t mask) {
  std::string words;
  for (const WallSide& side : kWallSides)
    if ((mask & side.bit) != 0) AddPiece(words, ", ", ModText(side.word));
  return words;
}

std::string FreePositionText(const FreePositionFacts& facts) {
  std::string text = FitWords(facts);
  AddPiece(text, ", ", RoomWords(facts));
  const std::string walls = WallSideWords(facts.wall_mask);
  if (!walls.empty()) {
    AddPiece(text, ", ", FormatString(ModText(kMsgWalls), walls));
  } else if (facts.away_from_walls) {
    AddPiece(text, ", ", ModText(kMsgAwayWalls));
  }
  AddPiece(text, ", ", FormatString(ModText(kMsgFacing), CompassWord(facts.direction)));
  // (direction + 4) & 7 is the opposite facing. A door facing north (6) gives 10 & 7 = 2, south,
  // which is the wall behind it.
  if (facts.door_in_wall)
    AddPiece(text, ", ", FormatString(ModText(kMsgWallOpeningOnto), CompassWord((facts.direction + 4) & 7),
                                      facts.door_room, facts.behind_room));
  if (!facts.toward.empty()) AddPiece(text, ", ", FormatString(ModText(kMsgToward), facts.toward));
  AddPiece(text, ", ", FormatString(ModText(kMsgTile), facts.x, facts.y));
  return text;
}

std::string PlacedLine(const PlacedFacts& facts) {
  std::string line = FormatString(ModText(facts.purchase ? kMsgBought : kMsgPlaced), facts.name);
  if (facts.purchase && facts.funds.known)
    AddPiece(line, ". ", FormatString(ModText(kMsgLeft2), MoneyText(facts.funds.funds)));
  AddPiece(line, ". ", UseWords(facts));
  if (facts.another_in_hand) AddPiece(line, ". ", ModText(kMsgAnotherOneHandEscape));
  return line;
}

std::string RefusedDropLine(const std::string& error) {
  return error.empty() ? std::string(ModText(kMsgDoesNotFit)) : FormatString(ModText(kMsgCouldNotPlace), error);
}

int32_t FundsDifference(int32_t before, int32_t after) {
  // Example: from -2,000,000,000 to 2,000,000,000 the 64-bit difference is 4,000,000,000, which
  // clamps to the largest int32_t.
  const int64_t difference = int64_t{after} - int64_t{before};
  return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string SaleLine(const std::string& name, const FundsFact& before, const FundsFact& after) {
  // A sale is reported only when both funds were read and they grew. Unknown funds (no family) or
  // no gain falls back to the thrown-away line.
  if (before.known && after.known && after.funds > before.funds)
    return FormatString(ModText(kMsgSoldYouHave), name, MoneyText(FundsDifference(before.funds, after.funds)),
                        MoneyText(after.funds));
  return FormatString(ModText(kMsgThrownAway), name);
}

std::string PickUpRefusedLine(const std::string& error, bool portal) {
  // Trailing spaces are trimmed so that the sentence mark and the door hint join the game's words
  // with exactly one space.
  std::string line = FormatString(ModText(kMsgCannotPickUp), error);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // Without the game's words the line already ends its sentence.
  if (portal) line += (EndsWithSentenceMark(line) ? " " : ". ") + std::string(ModText(kMsgDoorsWindowsCannotMoved));
  return line;
}
