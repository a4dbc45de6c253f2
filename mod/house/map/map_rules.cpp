/*
 * Turns a tile's gathered facts into the map's words and moves the cursor, without reading the
 * game. Each of the five filter rows decides which of things, stairs, room, floor, walls and slope
 * a step may say, and whether room and floor are said always or only on change. DescribeMapTile
 * takes the caller's memory and returns an updated copy, which the caller must store for the next
 * step to compare against. StepMapCursor goes one tile at a time toward (dx, dy), asking the step
 * test before each move.
 */
#include "mod/house/map/map_rules.h"

#include <algorithm>

#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/house/reach/spot_words.h"

// Columns follow MapFilterRow: name, things, stairs, room, floor, walls, slope; e.g. floors only
// names the floor on every step and the slope, but no things, stairs, room or walls.
const MapFilterRow MapFilterTable[kMapFilterCount] = {
    {kMsgEverything, MapThings::kYes, true, MapRoomRule::kOnChange, MapRoomRule::kOnChange, MapWalls::kYes, true},
    {kMsgObjectsOnly, MapThings::kOrNothingToUse, true, MapRoomRule::kOnChange, MapRoomRule::kNo, MapWalls::kNo,
     false},
    {kMsgFloorsOnly, MapThings::kNo, false, MapRoomRule::kNo, MapRoomRule::kAlways, MapWalls::kNo, true},
    {kMsgWallsOnly, MapThings::kNo, true, MapRoomRule::kOnChange, MapRoomRule::kNo, MapWalls::kOrNoWalls, false},
    {kMsgRoomsOnly, MapThings::kNo, false, MapRoomRule::kAlways, MapRoomRule::kNo, MapWalls::kNo, false},
};

const MapFilterRow& MapFilterOf(int32_t filter) {
  // Negative values map too; e.g. -1 selects row 4, rooms only.
  return MapFilterTable[((filter % kMapFilterCount) + kMapFilterCount) % kMapFilterCount];
}

namespace {

std::string RoomPart(MapRoomRule rule, bool full, const MapMemory& memory, const MapTileFacts& facts) {
  const std::string& summary = facts.room_summary;
  if (rule == MapRoomRule::kAlways || full) return summary;
  // The room counts as changed when either its id or its floor differs, so the same id on another
  // floor is news.
  const bool changed = facts.tile.room != memory.last_room || facts.level != memory.last_room_level;
  if (!changed) return std::string();
  // Leaving and entering are both named only when the last summary is from this floor and differs;
  // the first room after a start has no last summary and gets its summary alone.
  if (!memory.last_summary.empty() && memory.last_room_level == facts.level && memory.last_summary != summary)
    return FormatString(ModText(kMsgLeavingEntering), memory.last_summary, summary);
  return summary;
}

void Add(std::vector<std::string>& parts, std::string part) {
  // Empty parts are dropped so the joined line has no stray commas.
  if (!part.empty()) parts.push_back(std::move(part));
}

}  // namespace

MapTileWords DescribeMapTile(int32_t filter, bool full, const MapMemory& memory, const MapTileFacts& facts) {
  const MapFilterRow& row = MapFilterOf(filter);
  // The returned memory starts as a copy; the room memory moves on only under filters that speak
  // rooms, and only when a summary was read.
  MapTileWords words{std::string(), memory};
  std::vector<std::string> parts;

  if (row.things != MapThings::kNo) {
    for (const MapThing& thing : facts.things) Add(parts, MapThingWords(thing));
    // Under objects only, an empty tile says so rather than giving the coordinates alone.
    if (row.things == MapThings::kOrNothingToUse && facts.things.empty()) Add(parts, ModText(kMsgNothingUseHere));
  }
  if (row.stairs && facts.tile.stairs != 0) Add(parts, ModText(kMsgStairs));
  if (row.room != MapRoomRule::kNo && !facts.room_summary.empty()) {
    Add(parts, RoomPart(row.room, full, memory, facts));
    words.memory.last_room = facts.tile.room;
    words.memory.last_room_level = facts.level;
    words.memory.last_summary = facts.room_summary;
  }
  // The floor is news before any floor was heard or when its words differ from the last.
  const bool floor_news = !memory.have_last_floor || facts.floor_words != memory.last_floor_text;
  if (row.floor == MapRoomRule::kAlways || (row.floor == MapRoomRule::kOnChange && (full || floor_news)))
    Add(parts, facts.floor_words);
  // Stored under every filter, so after steps under a filter that hides floors only a later change
  // in the floor words counts as news.
  words.memory.last_floor_text = facts.floor_words;
  words.memory.have_last_floor = true;
  if (row.walls != MapWalls::kNo) {
    std::string edges = DescribeEdges(facts.tile);
    if (edges.empty() && row.walls == MapWalls::kOrNoWalls) edges = ModText(kMsgNoWalls);
    Add(parts, std::move(edges));
  }
  if (row.slope && facts.tile.slope != 0) Add(parts, ModText(kMsgSloped));

  // Parts are joined with commas and closed with a full stop; the tile's coordinates always end
  // the line, and with no parts they are all that is said.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) words.text += ", ";
    words.text += parts[i];
  }
  if (!parts.empty()) words.text += ". ";
  words.text += FormatString(ModText(kMsgTile), facts.x, facts.y);
  return words;
}

std::string MapThingWords(const MapThing& thing) {
  if (thing.is_person) return thing.name;
  const std::string facing =
      FormatString(ModText(kMsgFacing), ModText(CompassWordId(MirrorDirection(thing.facing))));
  return thing.name.empty() ? facing : thing.name + ", " + facing;
}

int32_t MapThingRank(bool is_person, bool rests_on_another) {
  if (is_person) return 0;
  return rests_on_another ? 1 : 2;
}

MapStep StepMapCursor(int32_t x, int32_t y, int32_t level, int32_t dx, int32_t dy, bool through, int32_t lot_size,
                      StepBlockedTest blocked) {
  MapStep step{x, y, 0, std::string()};
  // The walk length is the larger of |dx| and |dy| with unit signs per axis; e.g. (3, -1) gives 3
  // steps of (+1, -1), all diagonal.
  const int32_t steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  const int32_t sx = (dx > 0) - (dx < 0);
  const int32_t sy = (dy > 0) - (dy < 0);
  // Tiles 0 and size-1 form the outer ring and are never entered; e.g. on a 64-tile lot each
  // coordinate stays within 1..62.
  const int32_t last = lot_size - 2;
  for (int32_t i = 0; i < steps; ++i) {
    int32_t nx = step.x + sx;
    int32_t ny = step.y + sy;
    // Two comparisons, not std::clamp: a lot under 3 tiles has no inner tile at all.
    if (nx < 1) nx = 1;
    if (nx > last) nx = last;
    if (ny < 1) ny = 1;
    if (ny > last) ny = last;
    // Clamping onto the current tile ends the walk with no edge's words. A diagonal step at the
    // edge keeps sliding along the free axis.
    if (nx == step.x && ny == step.y) break;
    std::string edge;
    // The test is asked of the tile being left, with the unit direction, not of the clamped
    // target; its words are kept only when it blocks.
    if (!through && blocked != nullptr && blocked(level, step.x, step.y, sx, sy, &edge)) {
      step.blocked = std::move(edge);
      break;
    }
    step.x = nx;
    step.y = ny;
    ++step.moved;
  }
  return step;
}

MapStart MapStartVerdict(bool live_view, uint32_t module, int32_t lot_size, bool build_cursor, bool holding) {
  // Not being on a lot is checked first, so it is spoken even while the build cursor is on.
  if (!live_view || module == 0 || lot_size < kMinMapLot) return MapStart::kNotOnLot;
  if (build_cursor || holding) return MapStart::kSilentlyRefused;
  return MapStart::kStart;
}

bool MapMustEnd(uint32_t module, uint32_t started_on, int32_t lot_size, bool build_cursor, bool holding) {
  // Any one of these ends the map, including a lot that shrank below 3 tiles a side.
  return module == 0 || module != started_on || lot_size < kMinMapLot || build_cursor || holding;
}
