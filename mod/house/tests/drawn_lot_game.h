// The fake game the house tools' cases share: the core's log captured in development
// mode, the game's signatures written and checked as the core's start checks them,
// and a drawn lot put into the fake lot, objects and house for the real readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "fakegame/drawn_lot.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/core/game_access/signatures.h"

class DrawnLotGame : public ::testing::Test {
 protected:
  explicit DrawnLotGame(uint32_t object_capacity = 2048) : objects_(game_, object_capacity) {}

  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
  }

  // The drawing kept as drawn_ and put into a fake lot of its size.
  void Place(const DrawnLot& drawn) {
    drawn_ = drawn;
    lot_.emplace(game_, drawn_.size);
    PlaceDrawnLot(drawn_, *lot_, objects_, house_);
  }

  CapturedHost host_{true};
  FakeGame game_;
  FakeWindows windows_{game_};
  FakeObjects objects_;
  FakeHouse house_{game_};
  std::optional<FakeLot> lot_;
  DrawnLot drawn_;
};
