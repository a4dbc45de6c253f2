// The house side of the fake game: the game's object type table at
// [[0xA67044] +40] (+4704 head of a circular list of nodes {+0 next, +8 GUID,
// +12 definition}, +4708 count), the house-statistics functions (HouseStats
// constructor, SimRoot::FillHouseStats on H and the five score functions) as
// fakes, and the 60-byte slot records of an object's parts (+320 begin, +324 end;
// part offsets +424 x, +420 y). Written from the game's documented layouts with
// literal offsets, not from the mod's constants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"

struct FakeSlot {
  float along = 0;
  float against = 0;
  uint32_t directions = 0;  // the whole word at +28; its low byte is the set
  int32_t distance = 0;     // +36
  int32_t second_distance = 0;  // +44
};

class FakeHouse {
 public:
  explicit FakeHouse(FakeGame& game);

  // The type table, made on first use.
  uint32_t type_table();
  // A node appended before the head; the count goes up by one.
  uint32_t AddType(uint32_t guid, uint32_t definition);
  void SetTypeCount(uint32_t count);
  // The last node leads back to the first after the head, never to the head.
  void MakeTypeListCyclic();
  void DropTypeTable();

  // The seven game functions; scores in the order size, furnishings, yard, upkeep,
  // layout. fault_score: the index of the score function that faults (-1 none).
  void InstallRatings();
  int32_t scores[5] = {};
  int fault_score = -1;
  // Game functions called, by name, in order.
  std::vector<std::string> rating_calls;
  GameArg constructed = 0;  // the object the constructor was given
  GameArg filled = 0;       // the object FillHouseStats was given
  GameArg fill_self = 0;    // the object FillHouseStats was called on

  // A part's slots (60 bytes each) and its tile offset.
  void SetSlots(uint32_t part, const std::vector<FakeSlot>& slots);
  void SetPartOffset(uint32_t part, int32_t x, int32_t y);

 private:
  FakeGame& game_;
  uint32_t table_ = 0;
  uint32_t head_ = 0;
  uint32_t last_ = 0;
  uint32_t count_ = 0;
};
