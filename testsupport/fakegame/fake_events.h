// What the game's interpreter hands its balloon, primitive and sound functions, and
// the people and things a lot's events are about, in the fake game: an object's
// balloon list (+332 begin, +336 end, 60-byte records), its icon addend (+58), a
// tree's stack frame, a primitive instruction, a balloon operand, a sound name;
// Sims with neighbour ids and names, persons of a given definition, and things with
// a game name, function flags and a sale value.
//
// Written from the game's documented layouts as this kit's own numbers, never from
// the mod's constants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"

// One 60-byte balloon record: shown at +16, what it shows at +20, +24, +44, +48.
struct FakeBalloonRecord {
  int32_t shown = 1;
  int32_t a = 0;
  uint32_t b = 0;
  int32_t c = 0;
  int32_t d = 0;
};

// A tree's stack frame: tree id +0, stack object id +4, local count +6, words
// before the locals +7, the word array from +16.
struct FakeFrame {
  uint16_t tree = 0;
  int16_t stack_object = 0;
  uint8_t locals = 0;
  uint8_t words_before = 0;
  std::vector<int16_t> words;
};

// The balloon primitive's 8 bytes: byte 0 bit 0 over the stack object, bytes 0-1
// (a 16-bit word) the local index shifted left by one, byte 2 icon, byte 3 group,
// bytes 4-5 not 0 while a balloon is shown, byte 6 kind, byte 7 flags (2 crossed
// out, 0x10 add the object's icon addend).
struct FakeBalloonOperand {
  bool over_stack_object = false;
  int16_t local = 0;
  uint8_t icon = 0;
  uint8_t group = 0;
  uint16_t shown = 1;
  uint8_t kind = 0;
  uint8_t flags = 0;
};

class FakeEvents {
 public:
  FakeEvents(FakeGame& game, FakeObjects& objects, FakeSims& sims);

  void SetModuleOf(uint32_t object, uint32_t module);  // +220
  void SetIconAddend(uint32_t object, int16_t value);  // +58
  // A fresh list holding the records, or raw bounds.
  void SetBalloons(uint32_t object, const std::vector<FakeBalloonRecord>& records);
  void SetBalloonBounds(uint32_t object, uint32_t begin, uint32_t end);
  // Where the object's list begins.
  uint32_t BalloonList(uint32_t object) const;

  uint32_t NewFrame(const FakeFrame& frame);
  // The opcode word at +0 and the operand's first word at +4.
  uint32_t NewInstruction(uint16_t opcode_word, int16_t operand_word);
  uint32_t NewOperand(const FakeBalloonOperand& operand);
  // Bytes with a NUL after them.
  uint32_t NewName(const std::string& bytes);
  // The object's 16-bit id (+240).
  int16_t IdOf(uint32_t object) const;

  // A placed person on the lot with a neighbour id whose name the neighbour store
  // gives (an empty name: the store has none).
  uint32_t Sim(int32_t neighbor_id, const std::string& name, const std::string& definition = "Sim");
  // The burglar: definition "NPC Thief", its title the first string of its STR# 305.
  uint32_t Thief(int32_t neighbor_id, const std::string& name, const std::string& title);
  // A listed thing (kind 2) named by its catalogue string set, with function flags
  // (attribute 40) and a sale value.
  uint32_t Thing(const std::string& definition, const std::string& game_name, uint16_t function_flags = 1,
                 int32_t value = 0);

 private:
  FakeGame& game_;
  FakeObjects& objects_;
  FakeSims& sims_;
};
