#include "mod/game/lot/rooms.h"

#include <algorithm>
#include <cstring>

#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/lot/lot_tiles.h"

namespace {

constexpr uint32_t kRoomManagerFind = 0x627C70;
constexpr uint32_t kRoomIsOutside = 0x6280A0;

constexpr uint32_t kWorldRoomLayers = 40;  // + 4 x level
constexpr uint32_t kTileTableRows = 12;
constexpr uint32_t kRootRoomManager = 36;  // in the record the root object points to
constexpr int32_t kHighestLevel = 7;
constexpr int32_t kHighestTile = 255;

// The game's room record.
constexpr uint32_t kRoomArea = 56;
constexpr uint32_t kRoomWindowLight = 68;
constexpr uint32_t kRoomObjectLight = 72;
constexpr uint32_t kRoomDirt = 76;
constexpr uint32_t kRoomImpact = 80;
constexpr uint32_t kRoomGood = 84;
constexpr uint32_t kRoomBedroom = 88;
constexpr uint32_t kRoomBathroom = 92;
constexpr uint32_t kRoomLamps = 640;

// Row pointers of the room layer of a level; 0 when there is none.
uint32_t RoomRows(uint32_t world, int32_t level) {
  if (world == 0) return 0;
  const uint32_t layer = ReadPointerOr(world + kWorldRoomLayers + 4 * static_cast<uint32_t>(level), 0);
  return layer == 0 ? 0 : ReadPointerOr(layer + kTileTableRows, 0);
}

int32_t RoomInRow(uint32_t row, int32_t x) {
  uint16_t value = 0;
  if (row == 0 || !SafeRead(row + 2 * static_cast<uint32_t>(x), &value, sizeof value) || value == kNoRoomTile)
    return -1;
  return value;
}

// A room tile as a walk copied it; null when it could not be read.
int32_t RoomOfRecord(const uint8_t* tile) {
  if (tile == nullptr) return -1;
  uint16_t value = 0;
  std::memcpy(&value, tile, sizeof value);
  return value == kNoRoomTile ? -1 : value;
}

}  // namespace

int32_t RoomOfTile(int32_t level, int32_t x, int32_t y) {
  if (static_cast<uint32_t>(level) > kHighestLevel || static_cast<uint32_t>(x) > kHighestTile ||
      static_cast<uint32_t>(y) > kHighestTile)
    return -1;
  const uint32_t rows = RoomRows(CurrentGameWorld(), level);
  if (rows == 0) return -1;
  return RoomInRow(ReadPointerOr(rows + 4 * static_cast<uint32_t>(y), 0), x);
}

void ReadRoomLayer(int32_t level, int32_t size, std::vector<int32_t>& rooms) {
  const int32_t side = std::max(size, 0);
  rooms.assign(static_cast<size_t>(side) * static_cast<size_t>(side), -1);
  if (static_cast<uint32_t>(level) > kHighestLevel) return;
  const uint32_t rows = RoomRows(CurrentGameWorld(), level);
  if (rows == 0) return;
  const uint32_t width = static_cast<uint32_t>(std::min(side, kHighestTile + 1));
  GameVectorWalk row_pointers;
  StartGamePointerWalk(row_pointers, rows, width);
  // A row that runs into an unreadable page keeps the rooms of its readable pages,
  // as RoomOfTile reads them.
  GameVectorWalk tiles;
  for (uint32_t y = 0; y < width; ++y) {
    const uint32_t row = GamePointerAt(row_pointers, y);
    if (row == 0) continue;
    int32_t* out = rooms.data() + static_cast<size_t>(y) * static_cast<size_t>(side);
    StartGameRecordWalk(tiles, row, width, 2);
    for (uint32_t x = 0; x < width; ++x) out[x] = RoomOfRecord(GameRecordAt(tiles, x));
  }
}

int32_t CountRoomTiles(int32_t room_id) {
  if (room_id < 0 || room_id >= kRoomIdLimit) return 0;
  const int32_t size = LotSize();
  if (size == 0) return 0;
  // The world and the layer are read once per count, the row pointers and each row
  // a page at a time: a count reads the whole lot, up to 65,536 tiles.
  const uint32_t rows = RoomRows(CurrentGameWorld(), room_id / kRoomIdsPerLevel + 1);
  if (rows == 0) return 0;
  int32_t count = 0;
  GameVectorWalk row_pointers;
  StartGamePointerWalk(row_pointers, rows, static_cast<uint32_t>(size));
  GameVectorWalk tiles;
  for (uint32_t y = 0; y < static_cast<uint32_t>(size); ++y) {
    const uint32_t row = GamePointerAt(row_pointers, y);
    if (row == 0) continue;
    StartGameRecordWalk(tiles, row, static_cast<uint32_t>(size), 2);
    for (uint32_t x = 0; x < static_cast<uint32_t>(size); ++x)
      if (RoomOfRecord(GameRecordAt(tiles, x)) == room_id) ++count;
  }
  return count;
}

bool ReadRoomInfo(int32_t room_id, RoomInfo* info) {
  // The game takes the id as 16 bits: a larger one would name another room.
  if (room_id < 0 || room_id > 0xFFFF) return false;
  if (!SignatureOk(kRoomManagerFind) || !SignatureOk(kRoomIsOutside)) return false;
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  const uint32_t holder = root == 0 ? 0 : ReadPointerOr(root, 0);
  const uint32_t manager = holder == 0 ? 0 : ReadPointerOr(holder + kRootRoomManager, 0);
  if (manager == 0) return false;
  uint32_t room = 0;
  if (!CallGameFunction(kRoomManagerFind, GameCallForm::kThiscall, manager, {static_cast<GameArg>(room_id)}, &room) ||
      room == 0)
    return false;
  uint32_t outside = 0;
  if (!CallGameFunction(kRoomIsOutside, GameCallForm::kThiscall, room, {}, &outside)) return false;

  *info = RoomInfo();
  info->room_id = room_id;
  info->size = ReadIntOr(room + kRoomArea, 0) / 2;
  info->outside = (outside & 0xFF) != 0;
  info->bedroom_count = ReadIntOr(room + kRoomBedroom, 0);
  info->bathroom_count = ReadIntOr(room + kRoomBathroom, 0);
  info->window_light = ReadIntOr(room + kRoomWindowLight, 0);
  info->object_light = ReadIntOr(room + kRoomObjectLight, 0);
  info->dirt = ReadIntOr(room + kRoomDirt, 0);
  info->impact = ReadIntOr(room + kRoomImpact, 0);
  info->good = ReadIntOr(room + kRoomGood, 0);
  info->lamps = ReadIntOr(room + kRoomLamps, 0);
  return true;
}
