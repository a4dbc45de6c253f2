/*
 * Keeps the single build cursor's state in one file-wide struct that this file and
 * build_actions.cpp reach through CursorState, and turns it into spoken descriptions, detail lines
 * and tile cues. A start is queued and then taken up by BuildCursorTick after kStartDelayMs, once
 * the game's wall, floor, wallpaper, pool or terrain tool is active. The same tick follows the
 * view's floor and ends the cursor when the tool or view changes. Moves, floor changes and room
 * jumps update the position and announce it with a preview of what Enter would build from the
 * start mark. The geometry helpers take their map readers as function parameters.
 */
#include "mod/house/build_cursor/build_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lists/object_menus.h"
#include "mod/game/lot/rooms.h"
#include "mod/game/objects/objects.h"
#include "mod/house/cues/tile_cues.h"
#include "mod/house/house_services.h"
#include "mod/house/tools/catalog.h"
#include "mod/house/tools/tool_calls.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/windows/game_windows.h"

namespace {

// Free-space counts stop here; FreeTilesToward reports one more than this when no wall or edge
// turned up.
constexpr int32_t kFreeSpaceSteps = 64;
// Lots smaller than this leave a tile cursor no tile to stand on.
constexpr int32_t kSmallestCursorLot = 3;

// Reset to defaults by ResetBuildCursor; the flags tile_cursor, wallpaper, pool and terrain_tool
// together record which kind of tool the cursor follows.
BuildCursorState g_cursor;

// A clock that reads earlier than the stored tick counts as no time passed, which keeps the
// subtraction from wrapping.
uint64_t Elapsed(uint64_t now, uint64_t then) { return now >= then ? now - then : 0; }

const char* Text(int id) { return ModText(id); }

void Say(const std::string& text) { Speak(text, false); }

std::string FloorLine(int32_t level) { return FormatString(Text(kMsgFloor), level); }

TilePosition Cursor() { return {g_cursor.x, g_cursor.y}; }
TilePosition Start() { return {g_cursor.start_x, g_cursor.start_y}; }

bool SameTile(const TilePosition& a, const TilePosition& b) { return a.x == b.x && a.y == b.y; }

// A wall segment of the corner's side, read from the tile that carries it.
struct CornerSegment {
  int32_t bit;
  int32_t dx, dy;  // the tile, from (x, y)
  int32_t mask;    // its side
};
// North is read from the x-minus side of the tile above the corner and west from the y-minus side
// of the tile to its left; east and south come from the corner's own tile.
constexpr CornerSegment kCornerSegments[] = {
    {kCornerNorth, 0, -1, static_cast<int32_t>(kWallTowardXMinus)},
    {kCornerEast, 0, 0, static_cast<int32_t>(kWallTowardYMinus)},
    {kCornerSouth, 0, 0, static_cast<int32_t>(kWallTowardXMinus)},
    {kCornerWest, -1, 0, static_cast<int32_t>(kWallTowardYMinus)},
};

struct Heading {
  int32_t wall;       // the tile's side facing that way
  int32_t direction;  // StepInDirection's number
};
// FreeTilesToward indexes this table by heading & 3, so the order must match the CursorHeading
// values north, east, south, west.
constexpr Heading kHeadings[] = {
    {static_cast<int32_t>(kWallTowardYMinus), 6},
    {static_cast<int32_t>(kWallTowardXPlus), 4},
    {static_cast<int32_t>(kWallTowardYPlus), 2},
    {static_cast<int32_t>(kWallTowardXMinus), 0},
};

// What Enter would build is said from the start mark.
std::string FromTheStart(const TilePosition& start, const TilePosition& cursor) {
  return FormatString(Text(kMsgStart), OffsetWords(start, cursor));
}

bool IsIndoorRoom(int32_t room_id) {
  // A room whose record cannot be read counts as not indoor, so room jumps skip it.
  RoomInfo info;
  return ReadRoomInfo(room_id, &info) && !info.outside;
}

std::string ObjectOnTile() {
  const uint16_t id = ObjectIdAt(g_cursor.level, g_cursor.x, g_cursor.y);
  // Id 0 means no object; system objects and unreadable records also give an empty piece, which
  // JoinNonEmpty drops.
  if (id == 0) return {};
  const uint32_t object = ObjectById(id);
  ObjectInfo info;
  if (!ReadObjectInfo(object, info) || IsSystemObject(object)) return {};
  return ObjectDisplayName(info);
}

std::string FloorBelowText() {
  // The ground floor has nothing below it. A tile with no room (-1) or an outside room below is
  // said to have nothing built under it.
  if (g_cursor.level <= 1) return {};
  const int32_t below = g_cursor.level - 1;
  const int32_t room = RoomOfTile(below, g_cursor.x, g_cursor.y);
  RoomInfo info;
  if (room == -1 || (ReadRoomInfo(room, &info) && info.outside)) return Text(kMsgNothingBuiltBelow);
  return FormatString(Text(kMsgAbove), RoomLabel(below, g_cursor.x, g_cursor.y));
}

// The height of the lowest corner with a terrain tool, and whether the tile slopes.
void AddTerrainPieces(std::vector<std::string>& pieces) {
  uint8_t heights[4] = {};
  // Four heights are read for the tile; if the read fails, neither height nor slope is said. The
  // height is spoken only under a terrain tool, while a slope is spoken under any tool.
  if (!ObjectPointerAt(g_cursor.x, g_cursor.y, heights)) return;
  const uint8_t lowest = *std::min_element(heights, heights + 4);
  if (g_cursor.terrain_tool != 0) pieces.push_back(FormatString(Text(kMsgHeight), int32_t{lowest}));
  if (!std::all_of(heights, heights + 4, [&](uint8_t h) { return h == heights[0]; }))
    pieces.push_back(Text(kMsgSloped));
}

std::string BuildPreview() {
  const BuildCursorState& s = g_cursor;
  const TilePosition cursor = Cursor();
  if (s.terrain_tool != 0) {
    // Only terrain tool 1, which build_actions.cpp levels a rectangle with, has a preview, and
    // only with a start mark.
    if (s.terrain_tool != 1 || !s.start_set) return {};
    return FormatString(Text(kMsgEnterLevelsHeightStart), std::abs(s.x - s.start_x) + 1,
                        std::abs(s.y - s.start_y) + 1);
  }
  if (s.pool) return s.start_set ? PoolPreview(Start(), cursor, s.price) : std::string();
  // Wallpaper ignores the start mark and previews the whole room under the cursor.
  if (s.wallpaper) {
    const std::string label = RoomLabel(s.level, s.x, s.y);
    return label.empty() ? std::string() : FormatString(Text(kMsgEnterPapersEveryWall), label);
  }
  if (!s.start_set) return {};
  return s.tile_cursor ? FloorPreview(Start(), cursor, s.price) : WallPreview(Start(), cursor, s.price);
}

bool ToolStillOfKind() {
  const BuildCursorState& s = g_cursor;
  // The cursor stays only while the game's active tool is still the kind it started with;
  // BuildCursorTick ends it otherwise.
  if (s.terrain_tool != 0) return ActiveTerrainTool() == s.terrain_tool;
  if (s.pool) return IsPoolToolActive();
  if (s.wallpaper) return IsWallpaperToolActive();
  if (s.tile_cursor) return IsFloorToolActive();
  return IsWallToolActive();
}

int StartMessage() {
  // Checked in the same order as BuildAtCursor's dispatch, so the spoken kind matches what Enter
  // does.
  if (IsTerrainCursor()) return kMsgTerrainCursorControlF1;
  if (IsPoolCursor()) return kMsgPoolCursorControlF1;
  if (IsWallpaperCursor()) return kMsgWallpaperCursorControlF1;
  if (IsFloorCursor()) return kMsgFloorCursorControlF1;
  return kMsgBuildCursorControlF1;
}

TilePosition SimTileOrCentre() {
  ObjectInfo sim;
  // Shifting the sim's position right by 4 divides it by 16 to get a tile. Without a readable
  // selected sim the cursor starts at the lot's centre, clamped like any other position.
  if (ReadObjectInfo(SelectedPerson(), sim)) return ClampBuildCursor(sim.x >> 4, sim.y >> 4);
  const int32_t n = LotSize();
  return ClampBuildCursor(n / 2, n / 2);
}

void FinishFloorChange(int32_t target) {
  // Clearing the target first stops FollowFloorPress from finishing the same change twice. The
  // start mark is dropped because it does not carry over to the new floor.
  g_cursor.floor_target = 0;
  g_cursor.level = target;
  g_cursor.floor_change_tick = NowMs();
  g_cursor.start_set = false;
  RefreshCursorRooms();
  SetDetails(BuildCursorDetails());
  Say(FloorLine(g_cursor.level) + ". " + ShortBuildPosition());
  CueBuildCursor();
}

// A pressed floor button finishes when the view shows its floor, or is given up.
void FollowFloorPress(uint64_t now) {
  if (g_cursor.floor_target == 0) return;
  int32_t shown = 0;
  if (GuardedCurrentLevel(shown) && shown == g_cursor.floor_target) {
    FinishFloorChange(g_cursor.floor_target);
  } else if (Elapsed(now, g_cursor.floor_press_tick) >= kFloorWaitMs) {
    LogLine("build: the view did not show floor %d", g_cursor.floor_target);
    g_cursor.floor_target = 0;
    Say(FloorLine(g_cursor.level));
  }
}

}  // namespace

BuildCursorState& CursorState() { return g_cursor; }

// Empty parts are skipped and the separator goes only between kept parts, so a list of all empty
// parts gives an empty string.
std::string JoinNonEmpty(const std::vector<std::string>& parts, const char* separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

// Coordinates run from 1 to maximum; 0 and anything beyond are pulled in.
int32_t ClampCoordinate(int32_t value, int32_t maximum) {
  if (value < 1) value = 1;
  if (value > maximum) value = maximum;
  return value;
}

TilePosition ClampToLot(int32_t x, int32_t y, int32_t lot_size, bool tile_cursor) {
  // A tile cursor stops one short of a corner cursor: on a 64-tile lot, tiles run from 1 to 62 and
  // corners from 1 to 63. kSmallestCursorLot keeps the tile maximum at least 1.
  const int32_t maximum = tile_cursor ? lot_size - 2 : lot_size - 1;
  return {ClampCoordinate(x, maximum), ClampCoordinate(y, maximum)};
}

TilePosition ClampBuildCursor(int32_t x, int32_t y) { return ClampToLot(x, y, LotSize(), g_cursor.tile_cursor); }

// 0 is the same point, 1 a straight run, 2 an exact diagonal such as (2,2) to (5,5), and 3 any
// other slant.
int32_t WallShape(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  const int32_t dx = std::abs(bx - ax);
  const int32_t dy = std::abs(by - ay);
  if (dx == 0 && dy == 0) return 0;
  if (dx == 0 || dy == 0) return 1;
  return dx == dy ? 2 : 3;
}

// The longer of the two spans, so a diagonal from (2,2) to (5,5) counts 3 sections.
int32_t WallLength(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  return std::max(std::abs(bx - ax), std::abs(by - ay));
}

// Saturates at the int32 limits, so a large price times an area is said as the largest amount
// instead of wrapping.
int32_t ClampedAmount(int64_t amount) {
  if (amount > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (amount < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(amount);
}

// North or south comes first, then east or west, each with its count; a zero offset adds nothing
// and gives an empty string. From (4,4) to (6,2) gives 2 north, then 2 east.
std::string OffsetWords(const TilePosition& from, const TilePosition& to) {
  const int32_t dx = to.x - from.x;
  const int32_t dy = to.y - from.y;
  std::vector<std::string> pieces;
  if (dy < 0) pieces.push_back(FormatString(Text(kMsgCountAndName), -dy, Text(kMsgNorth2)));
  if (dy > 0) pieces.push_back(FormatString(Text(kMsgCountAndName), dy, Text(kMsgSouth2)));
  if (dx > 0) pieces.push_back(FormatString(Text(kMsgCountAndName), dx, Text(kMsgEast2)));
  if (dx < 0) pieces.push_back(FormatString(Text(kMsgCountAndName), -dx, Text(kMsgWest2)));
  return JoinWithCommas(pieces);
}

// Sizes are inclusive. A start at (2,3) and a cursor at (4,3) give 3 by 1, 3 tiles, so a price of
// 10 costs 30. The offset from the start is left out when the two tiles coincide.
std::string PoolPreview(const TilePosition& start, const TilePosition& cursor, int32_t price) {
  const int32_t w = std::abs(cursor.x - start.x) + 1;
  const int32_t d = std::abs(cursor.y - start.y) + 1;
  std::string text = SameTile(start, cursor) ? std::string() : FromTheStart(start, cursor) + ". ";
  return text + FormatString(Text(kMsgEnterDigsPoolTiles), w, d, w * d,
                             MoneyText(ClampedAmount(int64_t{price} * w * d)));
}

std::string FloorPreview(const TilePosition& start, const TilePosition& cursor, int32_t price) {
  const int32_t w = std::abs(cursor.x - start.x) + 1;
  const int32_t d = std::abs(cursor.y - start.y) + 1;
  const std::string where = SameTile(start, cursor) ? Text(kMsgStart2) : FromTheStart(start, cursor);
  return where + ". " +
         FormatString(Text(kMsgEnterFloorsTiles), w, d, w * d, MoneyText(ClampedAmount(int64_t{price} * w * d)));
}

std::string WallPreview(const TilePosition& start, const TilePosition& cursor, int32_t price) {
  const int32_t shape = WallShape(start.x, start.y, cursor.x, cursor.y);
  if (shape == 0) return Text(kMsgStart2);
  const std::string where = FromTheStart(start, cursor) + ". ";
  if (shape == 3) {
    const int32_t dx = std::abs(cursor.x - start.x);
    const int32_t dy = std::abs(cursor.y - start.y);
    // A slanted pair is offered as a room whose cost is its perimeter: dx 4 and dy 3 give 14
    // sections times the price.
    return where + FormatString(Text(kMsgShiftEnterBuildsRoom), dx, dy,
                                MoneyText(ClampedAmount((int64_t{dx} + dy) * 2 * price)));
  }
  const int32_t length = WallLength(start.x, start.y, cursor.x, cursor.y);
  return where + FormatString(Text(shape == 1 ? kMsgEnterBuildsWall : kMsgEnterBuildsDiagonalWall), length,
                              MoneyText(ClampedAmount(int64_t{length} * price)));
}

// Each segment sets its corner bit when the neighbouring tile's mask has the listed side.
int32_t CornerWallBits(int32_t level, int32_t x, int32_t y, WallMaskReader mask) {
  int32_t bits = 0;
  for (const CornerSegment& s : kCornerSegments)
    if ((mask(level, x + s.dx, y + s.dy) & s.mask) != 0) bits |= s.bit;
  return bits;
}

std::string CornerWallsText(int32_t bits) {
  static const int kWords[] = {kMsgNorth2, kMsgEast2, kMsgSouth2, kMsgWest2};
  std::vector<std::string> words;
  // Bit 0 gives the north word, bit 1 east, bit 2 south and bit 3 west; no bits give an empty
  // string.
  for (int i = 0; i < 4; ++i)
    if ((bits & (1 << i)) != 0) words.push_back(Text(kWords[i]));
  return words.empty() ? std::string() : FormatString(Text(kMsgWalls), JoinWithCommas(words));
}

int32_t FreeTilesToward(int32_t level, int32_t x, int32_t y, CursorHeading heading, WallMaskReader mask,
                        InnerTileTest inner) {
  // Counts the cursor tile as 1 and stops on a wall facing the heading or on stepping off an inner
  // tile. A wall on the cursor tile's own side gives 1, and one more tile before the wall gives 2.
  const Heading& h = kHeadings[heading & 3];
  TilePosition at{x, y};
  for (int32_t count = 1; count <= kFreeSpaceSteps; ++count) {
    if ((mask(level, at.x, at.y) & h.wall) != 0) return count;
    at = StepInDirection(at.x, at.y, h.direction);
    if (!inner(at.x, at.y)) return count;
  }
  return kFreeSpaceSteps + 1;
}

// Each room's indoor test runs once and is cached. Tiles with room -1 or outdoor rooms are
// skipped, and every indoor room gets the bounding box of its tiles. The result comes out in
// room-id order because it is built from a std::map.
std::vector<JumpRoom> CollectJumpRooms(int32_t level, int32_t lot_size, RoomReader room_at, IndoorRoomTest indoor) {
  std::map<int32_t, JumpRoom> boxes;
  std::map<int32_t, bool> indoors;  // each room's record read once
  for (int32_t y = 0; y < lot_size; ++y) {
    for (int32_t x = 0; x < lot_size; ++x) {
      const int32_t room = room_at(level, x, y);
      if (room == -1) continue;
      auto known = indoors.find(room);
      if (known == indoors.end()) known = indoors.emplace(room, indoor(room)).first;
      if (!known->second) continue;
      auto [box, fresh] = boxes.try_emplace(room, JumpRoom{room, x, y, x, y});
      if (fresh) continue;
      JumpRoom& b = box->second;
      b.min_x = std::min(b.min_x, x);
      b.min_y = std::min(b.min_y, y);
      b.max_x = std::max(b.max_x, x);
      b.max_y = std::max(b.max_y, y);
    }
  }
  std::vector<JumpRoom> rooms;
  rooms.reserve(boxes.size());
  for (const auto& [id, box] : boxes) rooms.push_back(box);
  return rooms;
}

int32_t NextJumpIndex(int32_t jump_index, int32_t delta, int32_t count) {
  if (count <= 0) return -1;
  // With no room chosen yet, a forward step starts at the first room and a backward step at the
  // last. Otherwise the index wraps both ways: count 3, index 0 and delta -1 give (3 + (-1 % 3)) %
  // 3 = 2. An index left over from a longer list also lands in range.
  if (jump_index < 0) return delta > 0 ? 0 : count - 1;
  return (count + (jump_index + delta) % count) % count;
}

std::string RoomLabel(int32_t level, int32_t x, int32_t y) {
  const int32_t room = RoomOfTile(level, x, y);
  const std::string name = RoomNameById(g_cursor.rooms, room);
  RoomInfo info;
  // If the record cannot be read, the bare name is returned, which may be empty. A named room is
  // given with its size, an unnamed outside room as outside, and any other room as an empty room
  // with its tile count.
  if (!ReadRoomInfo(room, &info)) return name;
  if (!name.empty()) return FormatString(Text(kMsgTiles3), name, info.size);
  if (info.outside) return Text(kMsgOutside);
  return FormatString(Text(kMsgEmptyRoomTiles), CountRoomTiles(room));
}

std::string DescribeBuildPosition(bool room_changed, const std::string& previous_label) {
  const BuildCursorState& s = g_cursor;
  std::vector<std::string> pieces;
  pieces.push_back(ObjectOnTile());
  if (room_changed) {
    const std::string label = RoomLabel(s.level, s.x, s.y);
    // The leaving-and-entering form is used only when an earlier label is known and differs from
    // the new one.
    if (!label.empty())
      pieces.push_back(previous_label.empty() || previous_label == label
                           ? label
                           : FormatString(Text(kMsgLeavingEntering), previous_label, label));
  }
  if (IsFloorCursor())
    pieces.push_back(Text(HasFloorAt(s.level, s.x, s.y) ? kMsgFloor2 : kMsgNoFloor));
  else
    pieces.push_back(CornerWallsText(CornerWallBits(s.level, s.x, s.y, &WallMaskAt)));
  if (!IsBuildableTile(s.x, s.y)) pieces.push_back(Text(kMsgOutsideBuildableArea));
  AddTerrainPieces(pieces);
  pieces.push_back(FloorBelowText());

  // Empty pieces drop out. The preview follows after a full stop, and the tile coordinates always
  // close the text, so it is never empty.
  std::string text = JoinNonEmpty(pieces, ", ");
  const std::string preview = BuildPreview();
  if (!preview.empty()) text += (text.empty() ? "" : ". ") + preview;
  return text + (text.empty() ? "" : ". ") + FormatString(Text(kMsgTileXY), s.x, s.y);
}

std::vector<std::string> BuildCursorDetails() {
  const BuildCursorState& s = g_cursor;
  std::vector<std::string> lines;
  lines.push_back(DescribeBuildPosition(false, {}));
  std::string label = RoomLabel(s.level, s.x, s.y);
  if (!label.empty()) lines.push_back(std::move(label));
  // Indexed by heading, which assumes kHeadNorth through kHeadWest are 0 to 3 in the order the
  // free-space text expects.
  int32_t free[4] = {};
  for (int32_t h = kHeadNorth; h <= kHeadWest; ++h)
    free[h] = FreeTilesToward(s.level, s.x, s.y, static_cast<CursorHeading>(h), &WallMaskAt, &IsInnerTile);
  lines.push_back(FormatString(Text(kMsgFreeSpaceNorthEast), free[0], free[1], free[2], free[3]));
  if (s.start_set) lines.push_back(FormatString(Text(kMsgStart3), s.start_x, s.start_y));
  if (!s.product_name.empty())
    lines.push_back(FormatString(Text(s.tile_cursor ? kMsgPerTile : kMsgPerSection), s.product_name,
                                 MoneyText(s.price)));
  return lines;
}

bool NoteCursorRoom() {
  BuildCursorState& s = g_cursor;
  const int32_t room = RoomOfTile(s.level, s.x, s.y);
  // A change of level counts even inside the same room id. The label is reread only on a change,
  // so the cached label is always the one last announced.
  const bool changed = room != s.described_room || s.level != s.described_level;
  s.described_room = room;
  s.described_level = s.level;
  if (changed) s.described_label = RoomLabel(s.level, s.x, s.y);
  return changed;
}

std::string ShortBuildPosition() {
  NoteCursorRoom();
  return DescribeBuildPosition(true, {});
}

// The previous label must be read before NoteCursorRoom overwrites it. It is passed on only when
// the level is unchanged, so a floor change never says leaving a room on another floor.
void AnnounceBuildPosition() {
  SetDetails(BuildCursorDetails());
  const std::string kept_label = g_cursor.described_label;
  const int32_t kept_level = g_cursor.described_level;
  const bool changed = NoteCursorRoom();
  Say(DescribeBuildPosition(changed, kept_level == g_cursor.level ? kept_label : std::string()));
  CueBuildCursor();
}

void CueBuildCursor() {
  const BuildCursorState& s = g_cursor;
  if (s.tile_cursor)
    CueTile(s.level, s.x, s.y, 0);
  else
    CueTileWithNeighbours(s.level, s.x, s.y);
  // Off the buildable area, a blocked cue plays after the tile cue.
  if (!IsBuildableTile(s.x, s.y)) CueBlocked();
}

void RefreshCursorRooms() { g_cursor.rooms = BuildLotRooms(ListLotObjects()); }

bool StartBuildCursor(uint32_t product_button) {
  // The cursor starts only in live view with one of the five tools active, and never on a lot too
  // small for a tile cursor.
  if (!IsLiveView()) return false;
  const bool wallpaper = IsWallpaperToolActive();
  const bool pool = IsPoolToolActive();
  const int32_t terrain = ActiveTerrainTool();
  const bool floor = IsFloorToolActive();
  if (!IsWallToolActive() && !floor && !wallpaper && !pool && terrain == 0) return false;
  if (LotSize() < kSmallestCursorLot) {
    LogLine("build: no cursor on a lot of %d tiles a side", LotSize());
    return false;
  }
  BuildCursorState& s = g_cursor;
  const bool tile = floor || wallpaper || pool || terrain != 0;
  // Switching to a different tool kind counts as a fresh start, so the position and start mark are
  // reset below.
  if (s.active && (tile != s.tile_cursor || wallpaper != s.wallpaper || pool != s.pool || terrain != s.terrain_tool))
    s.active = false;
  s.tile_cursor = tile;
  s.wallpaper = wallpaper;
  s.pool = pool;
  s.terrain_tool = terrain;
  CatalogProduct product;
  // Price and name change only when the button's product can be read; otherwise the last product's
  // figures stay.
  if (product_button != 0 && ReadProductButton(product_button, product)) {
    s.price = product.price;
    s.product_name = product.name;
  }
  const bool was_active = s.active;
  s.active = true;
  s.level = CurrentViewLevel();
  s.floor_target = 0;
  RefreshCursorRooms();
  // Restarting with the same kind keeps the position and start mark, and only the level and room
  // names are reread.
  if (!was_active) {
    s.start_set = false;
    const TilePosition at = SimTileOrCentre();
    s.x = at.x;
    s.y = at.y;
  }
  SetDetails(BuildCursorDetails());
  Say(FormatString(Text(StartMessage()), s.product_name) + " " + FloorLine(s.level) + ". " + ShortBuildPosition());
  ResetRoomCue();
  CueBuildCursor();
  return true;
}

// ---- the services ----

bool QueueBuildCursorStart(uint32_t product_button) {
  if (!IsLiveView()) return false;
  // A later call replaces an earlier queued button and restarts the delay.
  g_cursor.queued_button = product_button;
  g_cursor.queued_tick = NowMs();
  return true;
}

void BuildCursorTick() {
  BuildCursorState& s = g_cursor;
  const uint64_t now = NowMs();
  // The start is retried on each tick after kStartDelayMs until it succeeds, and is dropped once
  // kStartGiveUpMs has passed.
  if (s.queued_button != 0 && Elapsed(now, s.queued_tick) >= kStartDelayMs) {
    const bool started = StartBuildCursor(s.queued_button);
    if (started || Elapsed(now, s.queued_tick) > kStartGiveUpMs) s.queued_button = 0;
  }
  if (!s.active) return;
  FollowFloorPress(now);
  int32_t shown = 0;
  // The level follows the view only when no floor press is pending and kOwnFloorHoldMs has passed
  // since the cursor's own change. Only view levels from 1 to 7 are taken.
  if (s.floor_target == 0 && Elapsed(now, s.floor_change_tick) > kOwnFloorHoldMs && GuardedCurrentLevel(shown) &&
      shown >= 1 && shown <= 7)
    s.level = shown;
  // Leaving live view or changing the tool's kind ends the cursor silently, apart from the log
  // line.
  if (!IsLiveView() || !ToolStillOfKind()) {
    LogLine("build: cursor ended (tool or view changed)");
    s.active = false;
    s.start_set = false;
    s.floor_target = 0;
  }
}

void ResetBuildCursor() { g_cursor = BuildCursorState{}; }

bool BuildCursorActive() { return g_cursor.active; }

bool BuildCursorPosition(int32_t& tile_x, int32_t& tile_y, int32_t& level) {
  if (!g_cursor.active) return false;
  tile_x = g_cursor.x;
  tile_y = g_cursor.y;
  level = g_cursor.level;
  return true;
}

bool IsFloorCursor() {
  const BuildCursorState& s = g_cursor;
  return s.active && s.tile_cursor && !s.wallpaper && !s.pool && s.terrain_tool == 0;
}
bool IsWallpaperCursor() { return g_cursor.active && g_cursor.wallpaper; }
bool IsPoolCursor() { return g_cursor.active && g_cursor.pool; }
bool IsTerrainCursor() { return g_cursor.active && g_cursor.terrain_tool != 0; }

void MoveBuildCursor(int32_t dx, int32_t dy) {
  BuildCursorState& s = g_cursor;
  const TilePosition to = ClampBuildCursor(s.x + dx, s.y + dy);
  // A move that clamping cancels is reported as the lot's edge, and the position stays as it was.
  if (to.x == s.x && to.y == s.y) {
    Say(Text(kMsgEdgeLot));
    CueEdge();
    return;
  }
  s.x = to.x;
  s.y = to.y;
  // Moving changes the build's corners, so any pending warning no longer applies.
  s.warning_pending = false;
  AnnounceBuildPosition();
}

void ChangeBuildFloor(int32_t direction) {
  BuildCursorState& s = g_cursor;
  const int32_t target = s.level + direction;
  const uint32_t view_control = FindViewControl(TopWindow());
  // The view control has one button up and one down, and the game two floors.
  const bool has_floor = target >= 1 && target <= 2 && direction != 0 && s.floor_target == 0;
  const uint32_t button = has_floor ? FloorButton(view_control, direction > 0 ? 1 : 2) : 0;
  if (button == 0) {
    Say(FloorLine(s.level));
    return;
  }
  ClickWindow(button);
  SendMouseExit(button);
  int32_t shown = 0;
  // If the view's level cannot be read, the change is taken as done at once.
  if (!GuardedCurrentLevel(shown) || shown == target) {
    FinishFloorChange(target);
    return;
  }
  // The game may redraw the view a little later: the tick finishes the change.
  s.floor_target = target;
  s.floor_press_tick = NowMs();
}

void JumpToRoom(int32_t direction) {
  BuildCursorState& s = g_cursor;
  const int32_t n = LotSize();
  // Rooms are looked for on the floor below first, falling back to the cursor's own floor when
  // nothing indoor is found there or the cursor is on the ground floor.
  int32_t pass_level = s.level > 1 ? s.level - 1 : s.level;
  std::vector<JumpRoom> rooms = CollectJumpRooms(pass_level, n, &RoomOfTile, &IsIndoorRoom);
  if (rooms.empty() && s.level > 1) {
    pass_level = s.level;
    rooms = CollectJumpRooms(pass_level, n, &RoomOfTile, &IsIndoorRoom);
  }
  if (rooms.empty()) {
    Say(Text(kMsgNoRoomsFloorBelow));
    return;
  }
  s.jump_index = NextJumpIndex(s.jump_index, direction, static_cast<int32_t>(rooms.size()));
  // NextJumpIndex keeps the index within the list, so this access stays in range.
  const JumpRoom& room = rooms[static_cast<size_t>(s.jump_index)];
  const TilePosition at = ClampBuildCursor(room.min_x, room.min_y);
  s.x = at.x;
  s.y = at.y;
  SetDetails(BuildCursorDetails());
  NoteCursorRoom();
  // The label comes from the floor the rooms were found on, which may be the floor below the
  // cursor.
  Say(FormatString(Text(kMsgNorthWestCorner), RoomLabel(pass_level, room.min_x, room.min_y),
                   room.max_x - room.min_x + 1, room.max_y - room.min_y + 1) +
      ". " + DescribeBuildPosition(false, {}));
  CueBuildCursor();
}

void BuildCursorToSim() {
  ObjectInfo sim;
  if (!ReadObjectInfo(SelectedPerson(), sim)) return;
  // Unlike SimTileOrCentre, this does nothing when no sim can be read.
  const TilePosition at = ClampBuildCursor(sim.x >> 4, sim.y >> 4);
  g_cursor.x = at.x;
  g_cursor.y = at.y;
  AnnounceBuildPosition();
}

void ToggleBuildStart() {
  BuildCursorState& s = g_cursor;
  s.warning_pending = false;
  // Wallpaper never uses a start mark. Pressing on the marked tile clears the mark, and pressing
  // anywhere else moves it to the cursor.
  if (s.wallpaper) {
    Say(Text(kMsgWallpaperGoesWholeRooms));
  } else if (s.start_set && s.start_x == s.x && s.start_y == s.y) {
    s.start_set = false;
    Say(Text(kMsgStartCleared));
  } else {
    s.start_set = true;
    s.start_x = s.x;
    s.start_y = s.y;
    Say(FormatString(Text(kMsgStartMarked), s.x, s.y));
  }
}

void SayBuildCursorAll() {
  const std::vector<std::string> lines = BuildCursorDetails();
  SetDetails(lines);
  Say(JoinNonEmpty(lines, ". "));
}

void BuildCursorOff() {
  BuildCursorState& s = g_cursor;
  // Unlike the silent end in BuildCursorTick, this also drops a pending warning and announces the
  // cursor is off; the position and product are kept.
  s.active = false;
  s.start_set = false;
  s.warning_pending = false;
  s.floor_target = 0;
  Say(Text(kMsgBuildCursorOff));
}
