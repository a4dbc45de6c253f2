/*
 * Turns Enter at the build cursor into calls to the game's build drivers, choosing walls, rooms,
 * floors, pools, wallpaper or terrain from the shared cursor state that CursorState returns.
 * Walls, rooms and dug pools are checked first. A non-empty warning is spoken and its rectangle
 * and kind are stored in the cursor state, and the same build asked for again within
 * kWarningHoldMs goes ahead. Each driver result is spoken the same way: 0 says what was done and
 * its cost, kDriveNothingBuilt says why nothing came of it, and any other value says the game's
 * refusal. When the game reports a cost under 1, the cost of a lay, dig or paper is worked out as
 * the cursor's price times the count the driver returns.
 */
#include "mod/house/build_cursor/build_actions.h"

#include <algorithm>
#include <cstdlib>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/object_menus.h"
#include "mod/game/lot/rooms.h"
#include "mod/house/build_cursor/build_cursor.h"
#include "mod/house/house_services.h"
#include "mod/house/tools/build_drivers.h"
#include "mod/house/tools/catalog.h"
#include "mod/house/tools/tool_calls.h"

// Widths and depths in wall sections, ordered by size; ChooseReadyMadeRoom steps through them and
// BuildReadyMadeRoom builds the chosen one with its near corner at the cursor.
const ReadyMadeRoom ReadyMadeRooms[kReadyMadeRoomCount] = {
    {3, 3}, {4, 3}, {4, 4}, {5, 4}, {5, 5}, {6, 4}, {6, 5}, {6, 6}, {8, 6}, {10, 8},
};

namespace {

// The mode numbers below are handed to the wall and floor drivers as they stand; FloorBranch also
// passes kFloorModeRoom + 1 when Control goes with Shift.
constexpr int32_t kWallModeBuild = 0;
constexpr int32_t kWallModeRoom = 1;
constexpr int32_t kWallModeRemove = 2;
constexpr int32_t kFloorModeLay = 0;
constexpr int32_t kFloorModeRemove = 1;
constexpr int32_t kFloorModeRoom = 2;
// Any set bit in this mask makes PaperRoom count a tile as carrying a wall.
constexpr int32_t kSideWalls = 0x0F;
// Compared with the cursor's terrain_tool: this tool levels a rectangle, and every other non-zero
// tool acts on the cursor tile alone.
constexpr int32_t kLevelTool = 1;

const char* Text(int id) { return ModText(id); }

void Say(const std::string& text) { Speak(text, false); }

// A done build's line, with what it cost when that was 1 or more.
void RecordDone(const std::string& line, int32_t cost) {
  // With a cost of 0 or less the line is said bare, so free removals carry no price.
  SayAndRecord(cost >= 1 ? line + ". " + FormatString(Text(kMsgCost), MoneyText(cost)) : line);
}

// The game's own words for its refusal, else "could not build".
void SayRefusal(int32_t result) {
  // Only a positive result is looked up; zero, a negative value or an empty lookup falls back to
  // the generic text.
  const std::string text = result > 0 ? ToolErrorText(result) : std::string();
  Say(text.empty() ? Text(kMsgCouldNotBuild) : text);
}

bool BothBuildable(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return IsBuildableTile(x0, y0) && IsBuildableTile(x1, y1);
}

// Nothing came of the gesture: outside the buildable area, or otherwise in vain.
void SayNothingBuilt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int in_vain) {
  // The in_vain text is used only when both corners are buildable; otherwise the player hears that
  // the gesture lay outside the lots.
  Say(Text(BothBuildable(x0, y0, x1, y1) ? in_vain : kMsgNothingBuiltOutsideLots));
}

// Without a start mark the rectangle shrinks to the cursor tile, so a floor, pool or level build
// covers one tile.
TilePosition FromOrCursor() {
  const BuildCursorState& s = CursorState();
  return s.start_set ? TilePosition{s.start_x, s.start_y} : TilePosition{s.x, s.y};
}

// Appends one edge per tile along a straight run, end exclusive. For example, (2,5) to (5,5) gives
// edges at x 2, 3 and 4 on row 5, each on the y-minus side. A run that is neither horizontal nor
// vertical adds nothing.
void AppendStraight(std::vector<WallEdge>& edges, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (y0 == y1) {
    for (int32_t x = std::min(x0, x1); x < std::max(x0, x1); ++x) edges.push_back({x, y0, kEdgeTowardYMinus});
  } else if (x0 == x1) {
    for (int32_t y = std::min(y0, y1); y < std::max(y0, y1); ++y) edges.push_back({x0, y, kEdgeTowardXMinus});
  }
}

void FloorBranch(bool shift, bool control) {
  const BuildCursorState& s = CursorState();
  if (shift) {
    // Shift acts on the whole room under the cursor, whatever the start mark says.
    BuildFloors(s.x, s.y, s.x, s.y, kFloorModeRoom + (control ? 1 : 0),
                Text(control ? kMsgFloorTakenOffWhole : kMsgFloorLaidWholeRoom));
    return;
  }
  const TilePosition from = FromOrCursor();
  // The count is inclusive of both corners: from (2,2) to a cursor at (4,3) gives 3 × 2 = 6 tiles.
  const int32_t tiles = (std::abs(s.y - from.y) + 1) * (std::abs(s.x - from.x) + 1);
  BuildFloors(from.x, from.y, s.x, s.y, control ? kFloorModeRemove : kFloorModeLay,
              FormatString(Text(control ? kMsgFloorRemovedTiles : kMsgFloorLaidTiles), tiles));
}

// Walls always need a start mark. Control removes walls, Shift builds a room from the start to the
// cursor, and a plain Enter builds a straight or exactly diagonal wall after the cut-off check.
void WallBranch(bool shift, bool control) {
  BuildCursorState& s = CursorState();
  if (!s.start_set) {
    Say(Text(kMsgMarkStartFirstSpace));
    return;
  }
  const int32_t x = s.x, y = s.y, sx = s.start_x, sy = s.start_y;
  if (control) {
    // A removal from a point to itself would do nothing, so the start-only text is said instead.
    if (sx == x && sy == y) {
      Say(Text(kMsgStart2));
      return;
    }
    BuildWalls(sx, sy, x, y, kWallModeRemove,
               FormatString(Text(kMsgWallsRemovedSections), WallLength(sx, sy, x, y)));
    return;
  }
  if (shift) {
    // BuildRoom runs its own check and warning, so none is done here.
    BuildRoom(sx, sy, x, y);
    return;
  }
  const int32_t shape = WallShape(sx, sy, x, y);
  if (shape == 0) {
    Say(Text(kMsgStart2));
    return;
  }
  // Shape 3 is neither straight nor at 45 degrees, which the wall tool cannot build.
  if (shape == 3) {
    Say(Text(kMsgWallGoesStraightDiagonal));
    return;
  }
  // A diagonal run yields no straight edges, so CheckNewWalls returns empty and diagonal walls are
  // built without a warning.
  const std::string text = CheckNewWalls(StraightWallEdges(sx, sy, x, y), false);
  if (!text.empty() && !IsRepeatedWarning(sx, sy, x, y, kBuildWall)) {
    WarnBeforeBuild(text, sx, sy, x, y, kBuildWall);
    return;
  }
  const int line = shape == 1 ? kMsgWallBuiltSections : kMsgDiagonalWallBuiltSections;
  // Only a wall the game built moves the start: after a refusal the next Enter
  // must still build from the player's own start.
  if (BuildWalls(sx, sy, x, y, kWallModeBuild, FormatString(Text(line), WallLength(sx, sy, x, y))) == 0) {
    s.start_x = x;
    s.start_y = y;
  }
}

}  // namespace

// Only horizontal or vertical runs give edges; any other pair gives an empty list.
std::vector<WallEdge> StraightWallEdges(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  std::vector<WallEdge> edges;
  AppendStraight(edges, x0, y0, x1, y1);
  return edges;
}

// The four sides of the box that the two corners span. For (1,1) to (4,3) that is 3 + 3 + 2 + 2 =
// 10 edges, the same (dx + dy) × 2 that the room previews price.
std::vector<WallEdge> RectangleWallEdges(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t left = std::min(x0, x1), right = std::max(x0, x1);
  const int32_t top = std::min(y0, y1), bottom = std::max(y0, y1);
  std::vector<WallEdge> edges;
  AppendStraight(edges, left, top, right, top);
  AppendStraight(edges, left, bottom, right, bottom);
  AppendStraight(edges, left, top, left, bottom);
  AppendStraight(edges, right, top, right, bottom);
  return edges;
}

bool HasNorthOrWestWall(int32_t wall_mask) {
  return (wall_mask & static_cast<int32_t>(kWallTowardYMinus | kWallTowardXMinus)) != 0;
}

// stable_partition keeps the row order inside each group, so the tiles with a wall toward y-1 or
// x-1 stay in row order ahead of the rest.
std::vector<TilePosition> PaperOrder(std::vector<MaskedTile> tiles) {
  std::stable_partition(tiles.begin(), tiles.end(), [](const MaskedTile& t) { return HasNorthOrWestWall(t.wall_mask); });
  std::vector<TilePosition> order;
  order.reserve(tiles.size());
  for (const MaskedTile& t : tiles) order.push_back(t.tile);
  return order;
}

std::string WallCheckText(const WallCheckResult& r, bool is_room) {
  std::vector<std::string> pieces;
  if (!r.unusable_names.empty())
    pieces.push_back(FormatString(Text(kMsgSimsCouldNoLonger), JoinWithCommas(r.unusable_names)));
  if (!r.shut_in.empty()) pieces.push_back(FormatString(Text(kMsgWouldShut), JoinWithCommas(r.shut_in)));
  if (r.doors_closed != 0) pieces.push_back(Text(kMsgClosesDoor));
  if (r.stairs_cut != 0) pieces.push_back(Text(kMsgCutsOffStairs));
  // When the room's cut-off tiles are the only finding, they are its own enclosed inside, and a
  // different text says so.
  if (r.cut_tiles != 0) {
    const bool inside_only = is_room && pieces.empty();
    pieces.push_back(FormatString(Text(inside_only ? kMsgNewRoomHasTiles : kMsgCutsOffTilesRest), r.cut_tiles));
  }
  return JoinNonEmpty(pieces, ". ");
}

std::string CheckNewWalls(const std::vector<WallEdge>& edges, bool is_room, WallCheckResult* result) {
  // An empty edge list skips the game check, so straight-only callers get no warning for other
  // shapes.
  if (edges.empty()) return {};
  const WallCheckResult r = CheckNewWallEdges(CursorState().level, edges);
  LogLine("build: check %d edges: %d objects, %d doors, %d tiles cut off", static_cast<int>(edges.size()),
          static_cast<int>(r.unusable_names.size()), r.doors_closed, r.cut_tiles);
  if (result != nullptr) *result = r;
  return WallCheckText(r, is_room);
}

// Arms the confirmation: IsRepeatedWarning matches these stored corners, this mode and this time
// on the next Enter.
void WarnBeforeBuild(const std::string& text, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode) {
  BuildCursorState& s = CursorState();
  s.warning_pending = true;
  s.warn_x0 = x0;
  s.warn_y0 = y0;
  s.warn_x1 = x1;
  s.warn_y1 = y1;
  s.warn_mode = mode;
  s.warn_tick = NowMs();
  Say(FormatString(Text(kMsgWarningEnterAgainBuild), text));
}

// Both corners and the mode must match exactly. now >= warn_tick keeps a clock that went backwards
// from passing the hold test through unsigned wrap-around.
bool IsRepeatedWarning(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode) {
  const BuildCursorState& s = CursorState();
  const uint64_t now = NowMs();
  return s.warning_pending && s.warn_x0 == x0 && s.warn_y0 == y0 && s.warn_x1 == x1 && s.warn_y1 == y1 &&
         s.warn_mode == mode && now >= s.warn_tick && now - s.warn_tick < kWarningHoldMs;
}

int32_t BuildWalls(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode, const std::string& line) {
  // Any driven build uses up a pending warning, so the next risky build warns afresh.
  CursorState().warning_pending = false;
  const int32_t result = DriveWallTool(x0, y0, x1, y1, mode);
  if (result == kDriveNothingBuilt) {
    SayNothingBuilt(x0, y0, x1, y1, kMsgCouldNotBuild);
  } else if (result == 0) {
    // New or removed walls change the rooms, so the room names are reread before anything else
    // describes them.
    RefreshCursorRooms();
    RecordDone(line, LastBuildCost());
  } else {
    SayRefusal(result);
  }
  return result;
}

void BuildRoom(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // A zero width or depth would make a line rather than a room.
  if (x1 == x0 || y1 == y0) {
    Say(Text(kMsgRoomNeedsWidthDepth));
    return;
  }
  // One check serves both the text and whether only the room's own inside is cut off.
  WallCheckResult r;
  const std::string text = CheckNewWalls(RectangleWallEdges(x0, y0, x1, y1), true, &r);
  // When the only finding is cut-off tiles, those tiles are the room's own inside, so the room is
  // built at once and the finding is spoken with it.
  const bool cuts_off_tiles_only =
      r.unusable_names.empty() && r.doors_closed == 0 && r.stairs_cut == 0 && r.shut_in.empty();
  if (text.empty() || cuts_off_tiles_only || IsRepeatedWarning(x0, y0, x1, y1, kBuildRoom)) {
    std::string line = FormatString(Text(kMsgRoomBuilt), std::abs(x1 - x0), std::abs(y1 - y0));
    if (!text.empty()) line += ". " + text;
    BuildWalls(x0, y0, x1, y1, kWallModeRoom, line);
    return;
  }
  WarnBeforeBuild(text, x0, y0, x1, y1, kBuildRoom);
}

int32_t BuildFloors(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode, const std::string& line) {
  BuildCursorState& s = CursorState();
  // Floors are never checked, so this only drops any warning left from walls or pools.
  s.warning_pending = false;
  int32_t tiles = 0;
  const int32_t result = DriveFloorTool(x0, y0, x1, y1, mode, &tiles);
  if (result == kDriveNothingBuilt) {
    SayNothingBuilt(x0, y0, x1, y1, kMsgNothingChanged);
  } else if (result == 0) {
    int32_t cost = LastBuildCost();
    const bool laying = mode == kFloorModeLay || mode == kFloorModeRoom;
    // The fallback cost applies only to the two laying modes; removals and the Control-room mode
    // stay at the game's figure.
    if (cost < 1 && laying) cost = ClampedAmount(int64_t{s.price} * tiles);
    std::string done = line;
    // The room modes do not know their area beforehand, so the driver's tile count is added to the
    // line.
    if (mode >= kFloorModeRoom) done += ", " + FormatString(Text(kMsgTiles4), tiles);
    RecordDone(done, cost);
  } else {
    SayRefusal(result);
  }
  return result;
}

void BuildPool(bool fill) {
  BuildCursorState& s = CursorState();
  const TilePosition from = FromOrCursor();
  const int32_t x0 = std::min(from.x, s.x), x1 = std::max(from.x, s.x);
  const int32_t y0 = std::min(from.y, s.y), y1 = std::max(from.y, s.y);
  // Filling a pool skips the blocked-tile check; only digging warns about what it would cut off.
  if (!fill) {
    std::vector<TilePosition> tiles;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) tiles.push_back({x, y});
    const std::string text = WallCheckText(CheckBlockedTiles(s.level, tiles), false);
    if (!text.empty() && !IsRepeatedWarning(x0, y0, x1, y1, kBuildPool)) {
      WarnBeforeBuild(text, x0, y0, x1, y1, kBuildPool);
      return;
    }
  }
  // The check above may have been passed on a repeat, so the warning is cleared before the driver
  // runs in either mode.
  s.warning_pending = false;
  int32_t tiles = 0;
  const int32_t result = DrivePoolTool(x0, y0, x1, y1, fill, &tiles);
  if (result == kDriveNothingBuilt) {
    Say(Text(kMsgNothingChanged));
  } else if (result == 0) {
    int32_t cost = LastBuildCost();
    if (cost < 1 && !fill) cost = ClampedAmount(int64_t{tiles} * s.price);
    std::string line = FormatString(Text(fill ? kMsgPoolFilledTiles : kMsgPoolDugTiles), tiles);
    if (!fill) line += std::string(". ") + Text(kMsgSimsNeedPoolLadder);
    RecordDone(line, cost);
  } else {
    SayRefusal(result);
  }
}

void PaperRoom(bool strip) {
  BuildCursorState& s = CursorState();
  s.warning_pending = false;
  // The scan skips the outer ring of the lot, x and y from 1 to n-2, and keeps only tiles of the
  // cursor's room that carry a wall.
  const int32_t room = RoomOfTile(s.level, s.x, s.y);
  const int32_t n = LotSize();
  std::vector<MaskedTile> walled;
  for (int32_t y = 1; y <= n - 2; ++y) {
    for (int32_t x = 1; x <= n - 2; ++x) {
      if (RoomOfTile(s.level, x, y) != room) continue;
      const int32_t mask = WallMaskAt(s.level, x, y);
      if ((mask & kSideWalls) != 0) walled.push_back({{x, y}, mask});
    }
  }
  if (walled.empty()) {
    Say(Text(kMsgRoomHasNoWalls));
    return;
  }
  int32_t sides = 0;
  // The driver reports in sides how many wall sides it papered or stripped; that number is what
  // gets spoken and priced.
  const int32_t result = DriveWallpaperTool(PaperOrder(std::move(walled)), strip, &sides);
  if (result == kDriveNothingBuilt) {
    Say(Text(kMsgRoomHasNoWalls));
    return;
  }
  if (result != 0) {
    SayRefusal(result);
    return;
  }
  int32_t cost = LastBuildCost();
  // Stripping has no price fallback, so a free strip is said without a cost.
  if (cost < 1 && !strip) cost = ClampedAmount(int64_t{sides} * s.price);
  RecordDone(FormatString(Text(strip ? kMsgWallpaperTakenOffWall : kMsgRoomPaperedWallSides), sides), cost);
}

void LevelTerrain() {
  BuildCursorState& s = CursorState();
  s.warning_pending = false;
  if (s.terrain_tool == kLevelTool) {
    const TilePosition from = FromOrCursor();
    int32_t cost = 0;
    const int32_t result = DriveLevelTool(from.x, from.y, s.x, s.y, &cost);
    if (result == 0)
      RecordDone(FormatString(Text(kMsgGroundLevelled), std::abs(s.x - from.x) + 1, std::abs(s.y - from.y) + 1), cost);
    else
      SayRefusal(result);
    return;
  }
  // Other terrain tools take only the cursor tile and report no cost.
  const int32_t result = DriveTerrainTool(s.x, s.y);
  if (result == 0)
    SayAndRecord(Text(kMsgDone));
  else
    SayRefusal(result);
}

// ---- the services ----

void BuildAtCursor(bool shift, bool ctrl) {
  const BuildCursorState& s = CursorState();
  // The tests run in a fixed order, so a terrain tool wins over the pool and wallpaper flags.
  // Control means fill for pools, strip for wallpaper and remove for floors and walls.
  if (!s.active) return;
  if (s.terrain_tool != 0)
    LevelTerrain();
  else if (s.pool)
    BuildPool(ctrl);
  else if (s.wallpaper)
    PaperRoom(ctrl);
  else if (s.tile_cursor)
    FloorBranch(shift, ctrl);
  else
    WallBranch(shift, ctrl);
}

void ChooseReadyMadeRoom(int32_t direction) {
  BuildCursorState& s = CursorState();
  if (s.tile_cursor) {
    Say(Text(kMsgReadyMadeRoomsWall));
    return;
  }
  // The index stops at both ends rather than wrapping. The price said is for the walls alone: a 3
  // by 3 room is (3 + 3) × 2 = 12 sections.
  int32_t index = s.room_size_index + direction;
  if (index < 0) index = 0;
  if (index > kReadyMadeRoomCount - 1) index = kReadyMadeRoomCount - 1;
  s.room_size_index = index;
  const ReadyMadeRoom& room = ReadyMadeRooms[index];
  Say(FormatString(Text(kMsgRoomTilesInsert), room.width, room.depth, room.width * room.depth,
                   MoneyText(ClampedAmount((int64_t{room.width} + room.depth) * 2 * s.price))));
}

void BuildReadyMadeRoom() {
  const BuildCursorState& s = CursorState();
  if (s.tile_cursor) {
    Say(Text(kMsgReadyMadeRoomsWall));
    return;
  }
  // The stored index is clamped again, so a value outside 0 to kReadyMadeRoomCount - 1 still picks
  // a valid room.
  const ReadyMadeRoom& room = ReadyMadeRooms[std::min(std::max(s.room_size_index, 0), kReadyMadeRoomCount - 1)];
  const int32_t far_x = s.x + room.width, far_y = s.y + room.depth;
  // If clamping moves the far corner, the room would leave the lot. On a 64-tile lot a corner
  // cursor tops out at 63, so x 60 with width 4 gives 64, which clamps to 63 and is refused.
  const TilePosition far = ClampBuildCursor(far_x, far_y);
  if (far.x != far_x || far.y != far_y) {
    Say(Text(kMsgRoomDoesNotFit));
    return;
  }
  BuildRoom(s.x, s.y, far_x, far_y);
}
