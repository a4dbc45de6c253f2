// The keyboard build cursor: a cursor on the lot's wall corners (wall tool) or
// tiles (floor, wallpaper, pool and terrain tools) that starts after Enter on a
// build product, moves, changes floor, jumps to rooms, keeps a start mark and
// says where it is and what Enter would build. Building itself is in
// build_actions.h, over the same state.
//
// The key handlers, the tick, the reset and the readers the screens and the game
// model use are declared with the house services (house_services.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lists/lot_rooms.h"
#include "mod/game/lot/lot_tiles.h"

struct BuildCursorState {
  bool active = false;
  bool tile_cursor = false;  // false: the wall tool's corners
  bool wallpaper = false;
  bool pool = false;
  int32_t terrain_tool = 0;  // 1 level, 2 raise or lower, 3 grass
  int32_t x = 0;
  int32_t y = 0;
  bool start_set = false;
  int32_t start_x = 0;
  int32_t start_y = 0;
  int32_t level = 1;
  int32_t price = 0;  // of one section, tile or wall side
  std::string product_name;
  int32_t room_size_index = 2;  // row of ReadyMadeRooms
  int32_t jump_index = -1;
  uint64_t floor_change_tick = 0;
  bool warning_pending = false;
  int32_t warn_x0 = 0;
  int32_t warn_y0 = 0;
  int32_t warn_x1 = 0;
  int32_t warn_y1 = 0;
  int32_t warn_mode = 0;  // 0 wall, 1 room, 2 pool
  uint64_t warn_tick = 0;
  std::vector<NamedRoom> rooms;
  uint32_t queued_button = 0;
  uint64_t queued_tick = 0;
  int32_t described_room = -1;
  int32_t described_level = 0;
  std::string described_label;
  // A floor button pressed whose floor the view does not show yet; 0 none.
  int32_t floor_target = 0;
  uint64_t floor_press_tick = 0;
};

// The one cursor; building changes it too.
BuildCursorState& CursorState();

// Kept start attempts: the first 250 ms after Enter, given up after 1500 ms.
constexpr uint64_t kStartDelayMs = 250;
constexpr uint64_t kStartGiveUpMs = 1500;
// The cursor follows the view's floor except this long after its own change.
constexpr uint64_t kOwnFloorHoldMs = 1000;
// How long a pressed floor button may take to show its floor.
constexpr uint64_t kFloorWaitMs = 500;

bool StartBuildCursor(uint32_t product_button);

// The parts that are not empty, with the separator between them.
std::string JoinNonEmpty(const std::vector<std::string>& parts, const char* separator);

// The geometry, plain.
// Below 1 gives 1, above the maximum the maximum (also for an empty range).
int32_t ClampCoordinate(int32_t value, int32_t maximum);
TilePosition ClampToLot(int32_t x, int32_t y, int32_t lot_size, bool tile_cursor);
// With the lot's size and the cursor's kind.
TilePosition ClampBuildCursor(int32_t x, int32_t y);
// 0 the same point, 1 straight, 2 diagonal, 3 neither.
int32_t WallShape(int32_t ax, int32_t ay, int32_t bx, int32_t by);
int32_t WallLength(int32_t ax, int32_t ay, int32_t bx, int32_t by);
// A product of the game's price, computed wide and held to what MoneyText takes.
int32_t ClampedAmount(int64_t amount);
std::string OffsetWords(const TilePosition& from, const TilePosition& to);
std::string PoolPreview(const TilePosition& start, const TilePosition& cursor, int32_t price);
std::string FloorPreview(const TilePosition& start, const TilePosition& cursor, int32_t price);
std::string WallPreview(const TilePosition& start, const TilePosition& cursor, int32_t price);

using WallMaskReader = int32_t (*)(int32_t level, int32_t x, int32_t y);
using InnerTileTest = bool (*)(int32_t x, int32_t y);
using RoomReader = int32_t (*)(int32_t level, int32_t x, int32_t y);
using IndoorRoomTest = bool (*)(int32_t room_id);

// The wall segments leaving corner (x, y): bits of kCornerNorth ... kCornerWest.
constexpr int32_t kCornerNorth = 1;
constexpr int32_t kCornerEast = 2;
constexpr int32_t kCornerSouth = 4;
constexpr int32_t kCornerWest = 8;
int32_t CornerWallBits(int32_t level, int32_t x, int32_t y, WallMaskReader mask);
// "walls to the north, west"; empty without any.
std::string CornerWallsText(int32_t bits);

// Compass directions of FreeTilesToward.
enum CursorHeading : int32_t { kHeadNorth = 0, kHeadEast = 1, kHeadSouth = 2, kHeadWest = 3 };
// Tiles up to the next wall that way, the cursor's own tile counted; 65 once 64
// tiles passed without a wall or the lot's edge.
int32_t FreeTilesToward(int32_t level, int32_t x, int32_t y, CursorHeading heading, WallMaskReader mask,
                        InnerTileTest inner);

// The rooms Tab jumps to: each indoor room of the level with the box of its tiles,
// by ascending id.
struct JumpRoom {
  int32_t room_id = -1;
  int32_t min_x = 0;
  int32_t min_y = 0;
  int32_t max_x = 0;
  int32_t max_y = 0;
};
std::vector<JumpRoom> CollectJumpRooms(int32_t level, int32_t lot_size, RoomReader room_at, IndoorRoomTest indoor);
// The room after a jump of delta from the last one in a list of count; the first
// jump takes the first room going forward, the last going back.
int32_t NextJumpIndex(int32_t jump_index, int32_t delta, int32_t count);

// What the cursor says, over the current state and the game.
std::string RoomLabel(int32_t level, int32_t x, int32_t y);
std::string DescribeBuildPosition(bool room_changed, const std::string& previous_label);
std::vector<std::string> BuildCursorDetails();
std::string ShortBuildPosition();
bool NoteCursorRoom();
void AnnounceBuildPosition();
void CueBuildCursor();
void RefreshCursorRooms();
