// The household's lot in the fake game as the balloons, the selected Sim's pollers
// and the speed watch see it: Bob and Ann of the household (Ann selected), Cy
// visiting, a kitchen (room 7) with a fridge where Ann stands, the live view's view
// control with its pause, speed and funds buttons and clock text, and the family's
// funds on the simulator. Included by native and Windows test programs, which give
// the two speech functions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakegame/fake_lot.h"
#include "mod/narrator/tests/narrator_scene.h"

namespace sim_scene {

using narrator_scene::Lines;

// The lines the core has spoken since the last ClearSpoken.
Lines SpokenTexts();
void ClearSpoken();
// The settings file as none had been written, and the cached values gone.
void ForgetSettings();

constexpr int32_t kBob = 1;
constexpr int32_t kCy = 2;
constexpr int32_t kAnn = 3;
constexpr uint16_t kKitchen = 7;
// The view control's status button (+360) holds the funds; pause +376, speeds +380.
constexpr uint32_t kFundsButtonOffset = 360;

// A balloon shown over the object by its own tree.
inline BalloonEvent BalloonOver(int32_t over, int32_t group, int32_t icon, int32_t kind, int32_t tree = 0x100) {
  BalloonEvent event;
  event.object_id = over;
  event.stack_object_id = over;
  event.group = group;
  event.icon = icon;
  event.kind = kind;
  event.tree_id = tree;
  return event;
}

class SimScene : public narrator_scene::Scene {
 protected:
  void SetUp() override {
    ForgetSettings();
    Scene::SetUp();
    cy_ = events_.Sim(kCy, "Cy");
    ann_ = events_.Sim(kAnn, "Ann");
    sims_.SetHousehold({kBob, kAnn});
    sims_.Select(kAnn);
    // Ann stands at tile (3, 4), the fridge and the chair at (5, 6): one room.
    fridge_ = events_.Thing("Refrigerator", "Fridge", 4, 900);
    lot_.InstallRooms();
    lot_.AddRoomRecord(kKitchen, FakeRoom{24});
    lot_.SetRoom(1, 3, 4, kKitchen);
    lot_.SetRoom(1, 5, 6, kKitchen);

    view_ = w_.NewViewControl(live_, "8:30 AM Monday");
    w_.SetText(view_.pause, "Paused");
    for (int i = 0; i < 3; ++i) w_.SetText(view_.speeds[i], "Speed " + std::to_string(i + 1) + " - " + std::to_string(i + 1) + "x");
    w_.SetSelected(view_.speeds[0], true);
    w_.SetName(view_.status, "$20,000");
    SetFunds(20000, false);
    ClearSpoken();
  }
  void TearDown() override {
    ClearSpoken();
    Scene::TearDown();
    ForgetSettings();
  }

  // The simulator at [[0xA67044] +28]: the funds at +144, +80 is 1 without a family.
  void SetFunds(int32_t funds, bool no_family) {
    if (simulator_ == 0) {
      simulator_ = game_.NewObject(game_.DefineClass({"cSimulator", {}, 4}), 256);
      game_.WriteU32(FakeGameRoot(game_) + 28, simulator_);
    }
    game_.WriteU16(simulator_ + 80, no_family ? 1 : 0);
    game_.WriteU32(simulator_ + 144, static_cast<uint32_t>(funds));
  }
  // Which speed button is down: 0 for pause, 1 to 3 a speed; the others up.
  void PressSpeed(int which) {
    w_.SetSelected(view_.pause, which == 0);
    for (int i = 0; i < 3; ++i) w_.SetSelected(view_.speeds[i], which == i + 1);
  }
  // A balloon the game shows over the object: a fresh first record, so that its
  // state differs from anything it showed before.
  void ShowBalloon(uint32_t object) { events_.SetBalloons(object, {{1, ++balloon_serial_, 0x2000, 0, 0}}); }
  static BalloonEvent Balloon(int16_t over, int32_t group, int32_t icon, int32_t kind) {
    return BalloonOver(over, group, icon, kind);
  }

  FakeLot lot_{game_, 16};
  uint32_t cy_ = 0;
  uint32_t ann_ = 0;
  uint32_t fridge_ = 0;
  uint32_t simulator_ = 0;
  FakeWindows::ViewControl view_{};
  int32_t balloon_serial_ = 0;
};

}  // namespace sim_scene
