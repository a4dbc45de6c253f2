// A lot in the fake game: the current GameLot and GameWorld with their tile
// layers, the water grids, the floor pattern tree, the root chain to the room
// manager with room records, and the game's Grid::WallsAt, RoomManager::Find and
// Room::IsOutside as fakes. Written from the game's documented layouts (literal
// offsets, not the mod's constants).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "fakegame/fake_game.h"

// The game's root object [0xA67044], made when missing; its byte +104 is the
// game's language number.
uint32_t FakeGameRoot(FakeGame& game);
void SetFakeGameLanguage(FakeGame& game, uint8_t language);

struct FakeWalls {
  uint32_t mask = 0;
  uint16_t patterns[4] = {};
};

struct FakeRoom {
  int32_t area = 0;  // +56, half tiles
  int32_t window_light = 0, object_light = 0, dirt = 0, impact = 0, good = 0;
  int32_t bedroom = 0, bathroom = 0, lamps = 0;
  bool outside = false;
};

class FakeLot {
 public:
  // Sets the game's current lot and world. The tile tables are made on first use
  // with `tables` tiles a side (the stored size when it is 8 to 256, else 8).
  FakeLot(FakeGame& game, int32_t stored_size);

  uint32_t lot() const { return lot_; }
  uint32_t world() const { return world_; }
  int32_t tables() const { return tables_; }
  void SetStoredSize(int32_t size);

  // A tile table (the record whose +12 points to the row pointers) for a GameLot
  // or GameWorld slot, made on first use. Cells of `cell_bytes` filled with `fill`.
  uint32_t LotTable(uint32_t slot_offset, uint32_t cell_bytes);
  uint32_t WorldTable(uint32_t slot_offset, uint32_t cell_bytes, uint32_t fill = 0);
  // The process address of cell (x, y) of a table.
  uint32_t Cell(uint32_t table, uint32_t cell_bytes, int32_t x, int32_t y);
  // Row y of a table's row pointers set to 0.
  void DropRow(uint32_t table, int32_t y);
  // The word just past a table's row pointers made a pointer to its row y, as a
  // neighbouring block of the game's heap may hold one.
  void PointPastLastRow(uint32_t table, int32_t y);

  void SetFloor(int32_t level, int32_t x, int32_t y, uint16_t pattern);   // GameLot +32 + 4L
  void SetFlags(int32_t level, int32_t x, int32_t y, uint8_t flags);      // GameLot +48 + 4L
  void SetObjectId(int32_t level, int32_t x, int32_t y, uint16_t id);     // GameLot +56 + 4L
  void SetHeights(int32_t x, int32_t y, uint8_t a, uint8_t b, uint8_t c, uint8_t d);  // GameWorld +20
  void SetRoom(int32_t level, int32_t x, int32_t y, uint16_t room);       // GameWorld +40 + 4L, 0xFFFB elsewhere
  void FillRooms(int32_t level, uint16_t room);
  void SetRotation(int32_t value);                                        // GameWorld +132
  // A byte grid at GameLot +96 or +100 (width +8, height +12, rows +16).
  void SetGrid(uint32_t offset, int32_t width, int32_t height, uint8_t fill);
  void SetGridCell(uint32_t offset, int32_t x, int32_t y, uint8_t value);

  // The floor pattern tree at [0xA72E40]: a search tree whose empty children point
  // at the head. A pattern record holds a GameStdString name at +20 and the
  // surface byte at +68.
  void AddPattern(int32_t id, const std::string& name, uint8_t surface);
  // The tree replaced by one whose nodes lead back to each other forever.
  void MakeCyclicPatternTree();

  // Grid::WallsAt (0x585A30) over a wall table keyed by (x, y, level).
  void InstallWalls();
  void SetWalls(int32_t x, int32_t y, int32_t level, const FakeWalls& walls);
  // What the game's walls table holds for the tile (nothing: no walls).
  FakeWalls WallsOf(int32_t x, int32_t y, int32_t level) const;
  int wall_calls() const { return wall_calls_; }
  void FaultWalls(bool fault) { walls_fault_ = fault; }

  // [0xA67044] = G, [G] = H, H +36 = room manager; RoomManager::Find (0x627C70)
  // and Room::IsOutside (0x6280A0) as fakes.
  void InstallRooms();
  uint32_t AddRoomRecord(uint16_t id, const FakeRoom& room);
  uint32_t room_manager() const { return manager_; }
  int room_calls() const { return room_calls_; }
  void FaultIsOutside(bool fault) { outside_fault_ = fault; }

 private:
  uint32_t MakeTable(uint32_t cell_bytes, uint32_t fill);
  uint32_t PatternHead();

  FakeGame& game_;
  uint32_t lot_ = 0;
  uint32_t world_ = 0;
  int32_t tables_ = 8;
  uint32_t pattern_map_ = 0;
  uint32_t pattern_head_ = 0;
  std::map<std::tuple<int32_t, int32_t, int32_t>, FakeWalls> walls_;
  int wall_calls_ = 0;
  bool walls_fault_ = false;
  uint32_t manager_ = 0;
  std::map<uint16_t, uint32_t> rooms_;
  std::map<uint32_t, bool> outside_;
  int room_calls_ = 0;
  bool outside_fault_ = false;
};
