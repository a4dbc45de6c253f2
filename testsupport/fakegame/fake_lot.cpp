#include "fakegame/fake_lot.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kRootGlobal = 0xA67044;
constexpr uint32_t kLotGlobal = 0xA675B8;
constexpr uint32_t kWorldGlobal = 0xA675B4;
constexpr uint32_t kPatternMapGlobal = 0xA72E40;
constexpr uint32_t kWallsAt = 0x585A30;
constexpr uint32_t kRoomFind = 0x627C70;
constexpr uint32_t kRoomIsOutside = 0x6280A0;

template <class T>
T* ModPointer(GameArg arg) {
  return reinterpret_cast<T*>(arg);
}

}  // namespace

// Reads the root global through FakeGame::Rebase and creates a 128-byte root only when the word is
// zero, so repeated calls, and code that made the root earlier, all share one object.
uint32_t FakeGameRoot(FakeGame& game) {
  uint32_t root = game.ReadU32(FakeGame::Rebase(kRootGlobal));
  if (root == 0) {
    root = game.Alloc(128);
    game.SetGlobal(kRootGlobal, root);
  }
  return root;
}

// The language byte sits at root +104, and the root is created first when it is missing.
void SetFakeGameLanguage(FakeGame& game, uint8_t language) { game.WriteU8(FakeGameRoot(game) + 104, language); }

FakeLot::FakeLot(FakeGame& game, int32_t stored_size) : game_(game) {
  // Only a stored size from 8 to 256 sets the table side. For example, 300 or 0 gives 8-tile
  // tables, while the lot's own size word still receives the raw value.
  tables_ = stored_size >= 8 && stored_size <= 256 ? stored_size : 8;
  lot_ = game_.Alloc(128);
  world_ = game_.Alloc(160);
  // Writes the raw size at lot +16 even when it was out of range for the tables.
  SetStoredSize(stored_size);
  // The globals are set only after both records exist, so a reader never sees a half-built lot.
  game_.SetGlobal(kLotGlobal, lot_);
  game_.SetGlobal(kWorldGlobal, world_);
}

void FakeLot::SetStoredSize(int32_t size) { game_.WriteU32(lot_ + 16, static_cast<uint32_t>(size)); }

// Builds an n by n table, where n is tables_: a 32-byte header whose +12 points at the row
// pointers, plus one row of n cells for each y. The cell width picks the store size: 1 byte, 2
// bytes, or 4 bytes for any other width, with fill cut down to that size. A fill of 0 writes no
// cells at all.
uint32_t FakeLot::MakeTable(uint32_t cell_bytes, uint32_t fill) {
  const uint32_t n = static_cast<uint32_t>(tables_);
  const uint32_t table = game_.Alloc(32);
  // One slot more than the rows, null unless a test puts a pointer there.
  const uint32_t rows = game_.Alloc(4 * (n + 1));
  game_.WriteU32(table + 12, rows);
  for (uint32_t y = 0; y < n; ++y) {
    // Each row is cell_bytes * n bytes. For example, 2-byte cells on an 8-tile side give 16-byte
    // rows.
    const uint32_t row = game_.Alloc(cell_bytes * n);
    game_.WriteU32(rows + 4 * y, row);
    if (fill != 0) {
      for (uint32_t x = 0; x < n; ++x) {
        const uint32_t at = row + cell_bytes * x;
        if (cell_bytes == 1) game_.WriteU8(at, static_cast<uint8_t>(fill));
        else if (cell_bytes == 2) game_.WriteU16(at, static_cast<uint16_t>(fill));
        else game_.WriteU32(at, fill);
      }
    }
  }
  return table;
}

// A zero in the lot slot means the table has not been made yet. The first setter for a slot
// creates an unfilled table, and later calls return that same table.
uint32_t FakeLot::LotTable(uint32_t slot_offset, uint32_t cell_bytes) {
  uint32_t table = game_.ReadU32(lot_ + slot_offset);
  if (table == 0) {
    table = MakeTable(cell_bytes, 0);
    game_.WriteU32(lot_ + slot_offset, table);
  }
  return table;
}

// The fill applies only when the table is first made. A later call with a different fill returns
// the existing table unchanged.
uint32_t FakeLot::WorldTable(uint32_t slot_offset, uint32_t cell_bytes, uint32_t fill) {
  uint32_t table = game_.ReadU32(world_ + slot_offset);
  if (table == 0) {
    table = MakeTable(cell_bytes, fill);
    game_.WriteU32(world_ + slot_offset, table);
  }
  return table;
}

// Follows the header +12 to the row pointers, then to row y, then moves x cells along. For
// example, with 2-byte cells, x = 3 gives the row address + 6. Aborting the process on a bad
// coordinate or a null row keeps a test from writing into stray memory.
uint32_t FakeLot::Cell(uint32_t table, uint32_t cell_bytes, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= tables_ || y >= tables_) std::abort();  // outside the tables the kit made
  const uint32_t rows = game_.ReadU32(table + 12);
  const uint32_t row = game_.ReadU32(rows + 4 * static_cast<uint32_t>(y));
  if (row == 0) std::abort();  // a dropped row
  return row + cell_bytes * static_cast<uint32_t>(x);
}

// Does not check y. After this, any Cell call on that row aborts.
void FakeLot::DropRow(uint32_t table, int32_t y) {
  game_.WriteU32(game_.ReadU32(table + 12) + 4 * static_cast<uint32_t>(y), 0);
}

// Writes into the spare slot at index tables_ that MakeTable allocated past the last row. The
// spare slot gets row y's pointer, so a reader that runs one row too far finds a real row instead
// of null.
void FakeLot::PointPastLastRow(uint32_t table, int32_t y) {
  const uint32_t rows = game_.ReadU32(table + 12);
  game_.WriteU32(rows + 4 * static_cast<uint32_t>(tables_), game_.ReadU32(rows + 4 * static_cast<uint32_t>(y)));
}

// The level picks the slot 32 + 4 * level, so level 1 uses the table at lot +36, with 2-byte
// cells.
void FakeLot::SetFloor(int32_t level, int32_t x, int32_t y, uint16_t pattern) {
  game_.WriteU16(Cell(LotTable(32 + 4 * level, 2), 2, x, y), pattern);
}

// Flags use 1-byte cells in the slot 48 + 4 * level, so level 1 uses lot +52.
void FakeLot::SetFlags(int32_t level, int32_t x, int32_t y, uint8_t flags) {
  game_.WriteU8(Cell(LotTable(48 + 4 * level, 1), 1, x, y), flags);
}

// Object ids use 2-byte cells in the slot 56 + 4 * level.
void FakeLot::SetObjectId(int32_t level, int32_t x, int32_t y, uint16_t id) {
  game_.WriteU16(Cell(LotTable(56 + 4 * level, 2), 2, x, y), id);
}

// The four height bytes are stored in a, b, c, d order in one 4-byte cell of the world table at
// +20, which has no level.
void FakeLot::SetHeights(int32_t x, int32_t y, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  const uint8_t bytes[4] = {a, b, c, d};
  game_.Write(Cell(WorldTable(20, 4), 4, x, y), bytes, 4);
}

void FakeLot::SetRoom(int32_t level, int32_t x, int32_t y, uint16_t room) {
  // A room table is filled with 0xFFFB when it is made, so every tile never set reads that value.
  // Level 1 uses world +44.
  game_.WriteU16(Cell(WorldTable(40 + 4 * level, 2, 0xFFFB), 2, x, y), room);
}

// Writes every tile of the level, which is tables_ squared SetRoom calls.
void FakeLot::FillRooms(int32_t level, uint16_t room) {
  for (int32_t y = 0; y < tables_; ++y)
    for (int32_t x = 0; x < tables_; ++x) SetRoom(level, x, y, room);
}

// The rotation word at world +132 is stored raw, with no range check.
void FakeLot::SetRotation(int32_t value) { game_.WriteU32(world_ + 132, static_cast<uint32_t>(value)); }

// A grid is independent of tables_: width at +8, height at +12, row pointers at +16. A height of 0
// or less still gets one row slot, but no rows are made. Each call replaces the pointer at lot +
// offset and leaves the previous grid where it was.
void FakeLot::SetGrid(uint32_t offset, int32_t width, int32_t height, uint8_t fill) {
  const uint32_t grid = game_.Alloc(32);
  const uint32_t rows = game_.Alloc(4 * static_cast<uint32_t>(height > 0 ? height : 1));
  game_.WriteU32(grid + 8, static_cast<uint32_t>(width));
  game_.WriteU32(grid + 12, static_cast<uint32_t>(height));
  game_.WriteU32(grid + 16, rows);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t row = game_.Alloc(static_cast<uint32_t>(width));
    for (int32_t x = 0; x < width; ++x) game_.WriteU8(row + static_cast<uint32_t>(x), fill);
    game_.WriteU32(rows + 4 * static_cast<uint32_t>(y), row);
  }
  game_.WriteU32(lot_ + offset, grid);
}

// Follows whatever grid pointer lot + offset holds, so SetGrid for the same offset must come
// first. Neither x nor y is bounds-checked.
void FakeLot::SetGridCell(uint32_t offset, int32_t x, int32_t y, uint8_t value) {
  const uint32_t grid = game_.ReadU32(lot_ + offset);
  const uint32_t rows = game_.ReadU32(grid + 16);
  game_.WriteU8(game_.ReadU32(rows + 4 * static_cast<uint32_t>(y)) + static_cast<uint32_t>(x), value);
}

// Creates the map record and its head node once. The head's +0, +4 and +8 links all point back at
// the head, and the map's first word points at the head. The global is set only on this first
// call.
uint32_t FakeLot::PatternHead() {
  if (pattern_head_ == 0) {
    pattern_map_ = game_.Alloc(16);
    pattern_head_ = game_.Alloc(24);
    game_.WriteU8(pattern_head_ + 13, 1);
    game_.WriteU32(pattern_head_ + 0, pattern_head_);
    game_.WriteU32(pattern_head_ + 4, pattern_head_);  // an empty tree: the root is the head
    game_.WriteU32(pattern_head_ + 8, pattern_head_);
    game_.WriteU32(pattern_map_, pattern_head_);
    game_.SetGlobal(kPatternMapGlobal, pattern_map_);
  }
  return pattern_head_;
}

// Stores a 72-byte record holding the name at +20 and the surface at +68, then inserts a 24-byte
// node. The node's left link is at +0, parent at +4, right at +8, key at +16 and record at +20.
// Both of the node's children start at the head, which marks them empty.
void FakeLot::AddPattern(int32_t id, const std::string& name, uint8_t surface) {
  const uint32_t head = PatternHead();
  const uint32_t record = game_.Alloc(72);
  if (!name.empty()) {
    const uint32_t text = game_.NewGameString(name);
    uint8_t bytes[24];
    // Copies the 24-byte string record that NewGameString produced into the pattern record.
    for (uint32_t i = 0; i < 24; ++i) bytes[i] = game_.ReadU8(text + i);
    game_.Write(record + 20, bytes, 24);
  } else {
    game_.PlaceStringRecord(record + 20, FakeStringLayout{});
  }
  game_.WriteU8(record + 68, surface);
  const uint32_t node = game_.Alloc(24);
  game_.WriteU32(node + 0, head);
  game_.WriteU32(node + 8, head);
  game_.WriteU32(node + 16, static_cast<uint32_t>(id));
  game_.WriteU32(node + 20, record);
  uint32_t parent = head;
  uint32_t at = game_.ReadU32(head + 4);
  uint32_t link = head + 4;
  // Walks down from the root at head +4: right when id is greater than the node's key, otherwise
  // left, until it reaches the head. For example, inserting 5, 9, 3 puts 9 right of 5 and 3 left
  // of 5. An equal key goes left, and the tree is never rebalanced.
  while (at != head) {
    parent = at;
    const int32_t key = static_cast<int32_t>(game_.ReadU32(at + 16));
    link = at + (id > key ? 8 : 0);
    at = game_.ReadU32(link);
  }
  // For the first node, parent stays the head and link stays head +4, so the node becomes the
  // root.
  game_.WriteU32(node + 4, parent);
  game_.WriteU32(link, node);
}

void FakeLot::MakeCyclicPatternTree() {
  const uint32_t head = PatternHead();
  const uint32_t a = game_.Alloc(24);
  const uint32_t b = game_.Alloc(24);
  // a (key 10) leads right to b (key 20), b leads left back to a: a search for
  // 15 goes round for ever.
  game_.WriteU32(a + 16, 10);
  game_.WriteU32(a + 8, b);
  game_.WriteU32(a + 0, head);
  game_.WriteU32(b + 16, 20);
  game_.WriteU32(b + 0, a);
  game_.WriteU32(b + 8, head);
  // Only the root link changes. The head's +0 and +8 keep their earlier values, and nodes added
  // before this call are no longer reachable.
  game_.WriteU32(head + 4, a);
}

void FakeLot::InstallWalls() {
  // Each call is counted before the checks, so faulting calls are counted too. A call faults when
  // FaultWalls is on, or when it is not a thiscall on the lot with two arguments.
  game_.OnGameCall(kWallsAt, [this](const GameCall& call) -> uint32_t {
    ++wall_calls_;
    if (walls_fault_ || call.form != GameCallForm::kThiscall || call.self != lot_ || call.count != 2) FakeGame::Fault();
    uint8_t* buffer = ModPointer<uint8_t>(call.args[0]);
    const uint8_t* tile = ModPointer<const uint8_t>(call.args[1]);
    // The key is (tile[1], tile[0], tile[2]) compared with SetWalls's (x, y, level), so tile byte
    // 1 is x, byte 0 is y and byte 2 is the level.
    const auto it = walls_.find({tile[1], tile[0], tile[2]});
    // On a miss the buffer is left untouched. On a hit the mask goes to buffer +0 and the four
    // 2-byte patterns to buffer +8. The function returns 0 either way.
    if (it == walls_.end()) return 0;
    std::memcpy(buffer, &it->second.mask, 4);
    std::memcpy(buffer + 8, it->second.patterns, 8);
    return 0;
  });
}

// Setting the same tile again replaces its earlier walls.
void FakeLot::SetWalls(int32_t x, int32_t y, int32_t level, const FakeWalls& walls) { walls_[{x, y, level}] = walls; }

FakeWalls FakeLot::WallsOf(int32_t x, int32_t y, int32_t level) const {
  const auto it = walls_.find({x, y, level});
  // A tile never set reads as a default FakeWalls: a zero mask and zero patterns.
  return it == walls_.end() ? FakeWalls{} : it->second;
}

void FakeLot::InstallRooms() {
  // H is shared with the object module at H +20: kept when the objects made it.
  const uint32_t root = FakeGameRoot(game_);
  // An existing holder is reused. A new manager is made on every call and stored at holder +36.
  uint32_t holder = game_.ReadU32(root);
  if (holder == 0) {
    holder = game_.Alloc(64);
    game_.WriteU32(root, holder);
  }
  manager_ = game_.Alloc(32);
  game_.WriteU32(holder + 36, manager_);
  game_.OnGameCall(kRoomFind, [this](const GameCall& call) -> uint32_t {
    ++room_calls_;
    // Only a thiscall on the current manager with one argument is accepted. The low 16 bits of
    // that argument are the room id, and an unknown id returns 0.
    if (call.form != GameCallForm::kThiscall || call.self != manager_ || call.count != 1) FakeGame::Fault();
    const auto it = rooms_.find(static_cast<uint16_t>(call.args[0]));
    return it == rooms_.end() ? 0 : it->second;
  });
  game_.OnGameCall(kRoomIsOutside, [this](const GameCall& call) -> uint32_t {
    ++room_calls_;
    // The lookup runs before the fault check, but it->second is used only once the check has
    // passed. So the self must be a record that AddRoomRecord returned.
    const auto it = outside_.find(static_cast<uint32_t>(call.self));
    if (outside_fault_ || call.form != GameCallForm::kThiscall || call.count != 0 || it == outside_.end())
      FakeGame::Fault();
    // Only the low byte is the answer.
    return it->second ? 0xABCD0001u : 0xABCD0000u;
  });
}

uint32_t FakeLot::AddRoomRecord(uint16_t id, const FakeRoom& room) {
  // Each signed field is stored as a 32-bit word at its offset, and lamps go at +640 near the end
  // of the 648 bytes. Adding an id again points rooms_ at the new record, and the old record keeps
  // its outside_ entry.
  const uint32_t record = game_.Alloc(648);
  const std::pair<uint32_t, int32_t> words[] = {{56, room.area},    {68, room.window_light}, {72, room.object_light},
                                                {76, room.dirt},    {80, room.impact},       {84, room.good},
                                                {88, room.bedroom}, {92, room.bathroom},     {640, room.lamps}};
  for (const auto& w : words) game_.WriteU32(record + w.first, static_cast<uint32_t>(w.second));
  rooms_[id] = record;
  outside_[record] = room.outside;
  return record;
}
