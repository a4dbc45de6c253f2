// From the game's own calls to the spoken line: the live view of a lot with a
// household of four (Ann selected), a visitor and a school bus; the game plays a
// honk, shows balloons and a visitor's tree removes a chair through the hooked
// functions, and the core's tick speaks; Control+E asks for Ann's status. Included by the native test program (the navigator's tick, the fake speech
// writer) and by the Windows one (the core's exports, a speech host in the mod
// folder, its log), which each give the functions below.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "fakegame/fake_memory.h"
#include "mod/core/hooks.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/narrator/tests/narrator_scene.h"

namespace end_to_end_cases {

using narrator_scene::Lines;

// Starts the core over the fake game with the settings file's narrator key (none:
// absent); false when it could not be started.
bool StartCore(const char* narrator);
// One tick of the loader's timer.
void TickCore();
// How often the core has spoken the line by now (everything queued delivered).
int SpokenCount(const std::string& line);
void StopCore();
// A key message offered as the loader offers the game window's messages; true when
// the core took it.
bool OfferKey(uint32_t message, uintptr_t virtual_key);
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uintptr_t kControlKey = 0x11;

// The game's own functions behind the detours.
struct GameCalls {
  int play_event = 0;
  int do_primitive = 0;
  std::function<void()> primitive_work;  // what the game's primitive does to the lot
  int set_balloon = 0;
  uint32_t balloon_list = 0;  // the list whose first record the game's balloon call rewrites
};
inline GameCalls& Calls() {
  static GameCalls calls;
  return calls;
}
inline int32_t FakePlayEvent(uint32_t, uint32_t, uint32_t) {
  ++Calls().play_event;
  return 0;
}
inline int32_t FakeDoPrimitive(uint32_t, uint32_t, uint32_t) {
  ++Calls().do_primitive;
  if (Calls().primitive_work) Calls().primitive_work();
  return 0;
}
// Shows a new balloon: the first record's +20 value changes.
inline int32_t FakeSetBalloon(uint32_t, uint32_t, uint32_t) {
  ++Calls().set_balloon;
  int32_t value = 0;
  ReadFakeMemory(Calls().balloon_list + 20, &value, sizeof value);
  ++value;
  WriteFakeMemory(Calls().balloon_list + 20, &value, sizeof value);
  return 0;
}

class EndToEnd : public narrator_scene::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    ann_ = events_.Sim(3, "Ann");
    for (const auto& [id, name] : {std::pair<int32_t, const char*>{4, "Dee"}, {5, "Eve"}}) events_.Sim(id, name);
    sims_.SetHousehold({1, 3, 4, 5});
    sims_.Select(3);
    cy_ = events_.Sim(2, "Cy");
    bus_ = events_.Thing("School Bus", "School Bus", 0, 0);
    honk_ = events_.NewName("car_schoolbus_honk_1");
    Calls() = GameCalls{};
    w_.SetActive(live_);
  }
  // The detours' trampolines are the game's own functions (after the core hooked).
  static void GameBehindTheHooks() {
    MutableHooks().play_event_original = &FakePlayEvent;
    MutableHooks().do_primitive_original = &FakeDoPrimitive;
    MutableHooks().set_balloon_primitive_original = &FakeSetBalloon;
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      Advance(30);
      TickCore();
    }
  }
  // The game's sound manager playing the school bus's honk.
  void BusHonks() { PlayEventDetour(0, honk_, static_cast<uint16_t>(IdOf(bus_))); }
  // A tree of the Sim showing a motive balloon over it (group 3, icon 0: hunger).
  void ThinksOfFood(uint32_t sim, uint16_t tree, uint8_t kind) {
    events_.SetBalloons(sim, {{1, 0, 0x2000, 0, 0}});
    Calls().balloon_list = events_.BalloonList(sim);
    FakeBalloonOperand operand;
    operand.group = 3;
    operand.icon = 0;
    operand.kind = kind;
    SetBalloonPrimitiveDetour(sim, events_.NewFrame({tree, IdOf(sim), 0, 0, {}}), events_.NewOperand(operand));
  }
  void ControlE() {
    OfferKey(kKeyDown, kControlKey);
    EXPECT_TRUE(OfferKey(kKeyDown, 'E'));
    OfferKey(kKeyUp, 'E');
    OfferKey(kKeyUp, kControlKey);
  }

  uint32_t ann_ = 0;
  uint32_t cy_ = 0;
  uint32_t bus_ = 0;
  uint32_t honk_ = 0;
};

TEST_F(EndToEnd, AHonkIsSpokenOnceInItsHoldAndAChairTakenWithItsTaker) {
  ASSERT_TRUE(StartCore(nullptr));
  GameBehindTheHooks();
  Ticks(15);
  BusHonks();
  Ticks(1);
  Advance(5000);
  BusHonks();
  Ticks(2);
  RemoveByTree(cy_, chair_);
  Ticks(1);
  EXPECT_EQ(SpokenCount("the school bus is honking"), 1);
  EXPECT_EQ(SpokenCount("Cy took Chair, worth $300"), 1);
  EXPECT_EQ(Calls().play_event, 2) << "the game plays its sound";
  EXPECT_EQ(Calls().do_primitive, 1) << "the game runs its primitive";
  StopCore();
}

// The removed thing is read before the game deletes it, the created Sim after the
// game made it.
TEST_F(EndToEnd, ARemovalIsReadBeforeTheGamesCallAndACreationAfterIt) {
  ASSERT_TRUE(StartCore(nullptr));
  GameBehindTheHooks();
  Ticks(15);
  Calls().primitive_work = [this] { objects_.Remove(chair_); };
  RemoveByTree(cy_, chair_);
  Ticks(1);
  EXPECT_EQ(SpokenCount("Cy took Chair, worth $300"), 1);

  const uint32_t urn = events_.Thing("Urn Tombstone", "Urn", 0x40, 0);
  const uint32_t ghost = events_.Sim(7, "Gus");
  // The ghost's entry in the object vector, empty until the urn's primitive runs.
  const uint32_t begin = game_.ReadU32(objects_.module() + 24);
  const uint32_t end = game_.ReadU32(objects_.module() + 28);
  uint32_t entry = 0;
  for (uint32_t at = begin; at < end; at += 4)
    if (game_.ReadU32(at) == ghost) entry = at;
  ASSERT_NE(entry, 0u);
  game_.WriteU32(entry, 0);
  Calls().primitive_work = [this, entry, ghost] { game_.WriteU32(entry, ghost); };
  FakeFrame frame;
  frame.tree = 0x7B;
  frame.stack_object = IdOf(ghost);
  DoPrimitiveDetour(urn, events_.NewFrame(frame), events_.NewInstruction(0x802A, 0));
  EXPECT_TRUE(LogCapture::Contains("Sim created: Gus [Sim]"));
  EXPECT_EQ(Calls().do_primitive, 2);
  StopCore();
}

TEST_F(EndToEnd, WithTheNarratorOffNothingIsSpokenAndTheLineIsKept) {
  ASSERT_TRUE(StartCore("0"));
  GameBehindTheHooks();
  Ticks(15);
  BusHonks();
  Ticks(1);
  EXPECT_EQ(SpokenCount("the school bus is honking"), 0);
  const Lines events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "the school bus is honking"), events.end());
  StopCore();
}

TEST_F(EndToEnd, AThoughtIsSpokenOnceKeptOverTheSimAndHerStatusOnControlE) {
  ASSERT_TRUE(StartCore(nullptr));
  GameBehindTheHooks();
  Ticks(15);
  ThinksOfFood(ann_, 0x120, 0);
  Ticks(1);
  EXPECT_EQ(Calls().set_balloon, 1) << "the game shows its balloon";
  EXPECT_EQ(SpokenCount("Ann thinks: hunger"), 1);
  EXPECT_NE(DescribeObject(ann_).find("thinks: hunger"), std::string::npos) << "her caption in the lot lists";

  Advance(20000);
  ThinksOfFood(ann_, 0x120, 0);
  Ticks(1);
  EXPECT_EQ(SpokenCount("Ann thinks: hunger"), 1) << "the same tree 20 s later";
  EXPECT_TRUE(LogCapture::Contains(", repeating): Ann thinks: hunger"));

  ControlE();
  EXPECT_EQ(SpokenCount("Ann, doing nothing; needs fine; mood, neutral"), 1);
  StopCore();
}

TEST_F(EndToEnd, AtWarningsOnlyAThoughtIsKeptAndAShoutSpoken) {
  ASSERT_TRUE(StartCore("1"));
  GameBehindTheHooks();
  Ticks(15);
  ThinksOfFood(ann_, 0x120, 0);
  ThinksOfFood(cy_, 0x121, 1);
  Ticks(1);
  EXPECT_EQ(SpokenCount("Cy shouts: hunger"), 1);
  EXPECT_EQ(SpokenCount("Ann thinks: hunger"), 0);
  const Lines events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Ann thinks: hunger"), events.end());
  StopCore();
}

}  // namespace end_to_end_cases
