// The live view of a lot in the fake game, as the narrator's tick sees it: the
// window tree with the live view and the trip screens, the lot's things and persons,
// the neighbour store with the household, and a clock the test moves. Included by
// native and Windows test programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/detour_neighbours.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/core/key_handlers.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/game/objects/objects.h"
#include "mod/narrator/narrator_output.h"
#include "mod/narrator/narrator_tick.h"
#include "mod/narrator/sim_events.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/people/sim_data.h"

namespace narrator_scene {

using Lines = std::vector<std::string>;

constexpr uint64_t kStart = 5000000;
constexpr uint16_t kRemoveWord = 0x8012;

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    Fresh();
    bob_ = events_.Sim(1, "Bob");
    sims_.SetHousehold({1});
    live_ = w_.NewWindow("cDDDSimsView", w_.root());
    // Something with a sale value: the lot has an identity.
    chair_ = events_.Thing("Chair", "Chair", 1, 300);
    LogCapture::Clear();
  }
  void TearDown() override { Fresh(); }
  void Fresh() {
    SetClockForTests(kStart + now_);
    RestoreScreenNeighbours();
    RestoreKeyHandlers();
    ResetDetourCalls();
    ResetDetourFault();
    MutableHooks() = HookOverrides{};
    ClearNeighborNameCache();
    ClearObjectReaderCaches();
    ResetSettingsCache();
    ResetUiState();
    ClearTripState();
    ClearSimEventMemory();
  }

  // Moves the test clock on.
  void Advance(uint64_t ms) {
    now_ += ms;
    SetClockForTests(kStart + now_);
  }
  void Tick(uint64_t ms) {
    Advance(ms);
    NarratorTick();
  }
  uint64_t Now() const { return kStart + now_; }
  int16_t IdOf(uint32_t object) const { return events_.IdOf(object); }
  static Lines Events() { return CurrentReviewLists().lists[kEventsList].lines; }
  // A tree of the runner removing the stack object, as the game's interpreter
  // calls DoPrimitive for it.
  void RemoveByTree(uint32_t runner, uint32_t removed) {
    FakeFrame frame;
    frame.tree = 0x7B;
    frame.stack_object = IdOf(removed);
    DoPrimitiveDetour(runner, events_.NewFrame(frame), events_.NewInstruction(kRemoveWord, 1));
  }

  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  FakeObjects objects_{game_};
  FakeSims sims_{game_};
  FakeEvents events_{game_, objects_, sims_};
  uint64_t now_ = 0;
  uint32_t bob_ = 0;
  uint32_t live_ = 0;
  uint32_t chair_ = 0;
};

}  // namespace narrator_scene
