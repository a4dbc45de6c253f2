/*
 * Builds the house side of the fake game: an object type table made on first use and hung off the
 * game root, fake house-statistics functions that log their calls and return scores set by the
 * test, and the slot records of an object's parts. AddType keeps the type list circular through a
 * tail pointer.
 */
#include "fakegame/fake_house.h"

#include <cstring>

#include "fakegame/fake_lot.h"

namespace {

constexpr uint32_t kHouseStatsConstruct = 0x56A990;
constexpr uint32_t kFillHouseStats = 0x56B460;
// Indexed together with kScoreNames and scores[], in the order size, furnishings, yard, upkeep,
// layout.
constexpr uint32_t kScoreFunctions[5] = {0x56B7E0, 0x56B400, 0x56B940, 0x56B850, 0x56B620};
const char* const kScoreNames[5] = {"Size", "Furnishings", "Yard", "Upkeep", "Layout"};

}  // namespace

FakeHouse::FakeHouse(FakeGame& game) : game_(game) {}

uint32_t FakeHouse::type_table() {
  if (table_ == 0) {
    table_ = game_.Alloc(4716);
    head_ = game_.Alloc(16);
    // The head starts out pointing at itself, which is an empty circular list, and last_ starts at
    // the head so that the first AddType links from it.
    game_.WriteU32(head_, head_);
    last_ = head_;
    game_.WriteU32(table_ + 4704, head_);
    game_.WriteU32(table_ + 4708, 0);
    game_.WriteU32(FakeGameRoot(game_) + 40, table_);
  }
  return table_;
}

uint32_t FakeHouse::AddType(uint32_t guid, uint32_t definition) {
  type_table();
  const uint32_t node = game_.Alloc(16);
  // The new node points back to the head and is linked after the previous last node, so the list
  // stays circular. count_ goes up even after SetTypeCount has written a different count.
  game_.WriteU32(node, head_);
  game_.WriteU32(node + 8, guid);
  game_.WriteU32(node + 12, definition);
  game_.WriteU32(last_, node);
  last_ = node;
  SetTypeCount(++count_);
  return node;
}

void FakeHouse::SetTypeCount(uint32_t count) { game_.WriteU32(type_table() + 4708, count); }

void FakeHouse::MakeTypeListCyclic() { game_.WriteU32(last_, game_.ReadU32(head_)); }

// table_ is kept, so a later type_table() call does not put the pointer back.
void FakeHouse::DropTypeTable() { game_.WriteU32(FakeGameRoot(game_) + 40, 0); }

void FakeHouse::InstallRatings() {
  game_.OnGameCall(kHouseStatsConstruct, [this](const GameCall& call) -> uint32_t {
    rating_calls.push_back("HouseStats");
    constructed = call.self;
    return static_cast<uint32_t>(call.self);
  });
  game_.OnGameCall(kFillHouseStats, [this](const GameCall& call) -> uint32_t {
    rating_calls.push_back("FillHouseStats");
    fill_self = call.self;
    filled = call.count > 0 ? call.args[0] : 0;
    return 0;
  });
  for (int i = 0; i < 5; ++i) {
    game_.OnGameCall(kScoreFunctions[i], [this, i](const GameCall& call) -> uint32_t {
      rating_calls.push_back(kScoreNames[i]);
      // A score asked of any object other than the one the constructor saw returns 0xDEAD instead
      // of a score.
      if (call.self != constructed) return 0xDEAD;
      if (fault_score == i) FakeGame::Fault();
      return static_cast<uint32_t>(scores[i]);
    });
  }
}

void FakeHouse::SetSlots(uint32_t part, const std::vector<FakeSlot>& slots) {
  // An empty list leaves begin and end both 0. The floats are copied as raw bits into the words at
  // +0 and +4.
  const uint32_t begin = slots.empty() ? 0 : game_.Alloc(60 * static_cast<uint32_t>(slots.size()));
  for (size_t i = 0; i < slots.size(); ++i) {
    const uint32_t at = begin + 60 * static_cast<uint32_t>(i);
    uint32_t bits = 0;
    std::memcpy(&bits, &slots[i].along, 4);
    game_.WriteU32(at, bits);
    std::memcpy(&bits, &slots[i].against, 4);
    game_.WriteU32(at + 4, bits);
    game_.WriteU32(at + 28, slots[i].directions);
    game_.WriteU32(at + 36, static_cast<uint32_t>(slots[i].distance));
    game_.WriteU32(at + 44, static_cast<uint32_t>(slots[i].second_distance));
  }
  game_.WriteU32(part + 320, begin);
  game_.WriteU32(part + 324, begin + 60 * static_cast<uint32_t>(slots.size()));
}

void FakeHouse::SetPartOffset(uint32_t part, int32_t x, int32_t y) {
  game_.WriteU32(part + 424, static_cast<uint32_t>(x));
  game_.WriteU32(part + 420, static_cast<uint32_t>(y));
}
