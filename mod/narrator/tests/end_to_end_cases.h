// From the game's own calls to the spoken line: the live view of a lot with a
// household of four, a visitor and a school bus; the game plays a honk and a
// visitor's tree removes a chair through the hooked functions, and the core's tick
// speaks. Included by the native test program (the navigator's tick, the fake speech
// writer) and by the Windows one (the core's exports, a speech host in the mod
// folder, its log), which each give the functions below.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "mod/core/hooks.h"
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

// The game's own functions behind the detours.
struct GameCalls {
  int play_event = 0;
  int do_primitive = 0;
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
  return 0;
}

class EndToEnd : public narrator_scene::Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    for (const auto& [id, name] : {std::pair<int32_t, const char*>{3, "Ann"}, {4, "Dee"}, {5, "Eve"}})
      events_.Sim(id, name);
    sims_.SetHousehold({1, 3, 4, 5});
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
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      Advance(30);
      TickCore();
    }
  }
  // The game's sound manager playing the school bus's honk.
  void BusHonks() { PlayEventDetour(0, honk_, static_cast<uint16_t>(IdOf(bus_))); }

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

}  // namespace end_to_end_cases
