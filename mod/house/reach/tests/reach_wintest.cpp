// The reach checks, the spot search and its words under Wine: real pages below 4 GiB
// and the real exception guard. The end-to-end case starts the core through its
// exports over a fake lot on the live view, with a copy of the speech host.
#include <windows.h>

#include "mod/core/clock.h"
#include "mod/house/reach/tests/reach_game_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace reach_game_cases {

namespace {

constexpr uint64_t kStart = 5000000;

using ReachEndToEnd = DrawnLotGame;

TEST_F(ReachEndToEnd, AChairInAClosedRoomIsOutOfReachUntilADoorIsPutInItsWall) {
  ASSERT_TRUE(ReadyForCore(game_));
  DrawnLot drawn = OpenLot(10);
  WallAround(drawn, 1, 2, 2, 5, 5);
  drawn.Add(Made(DrawnKind::kThing, "Chair", 2, 0x01), 3, 3, 1);
  drawn.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 9, 1);
  FindDrawnRooms(drawn);
  Place(drawn);
  const uint32_t screen = windows_.NewWindow("cDDDSimsView", windows_.root());
  windows_.SetRect(screen, {0, 0, 800, 600});
  windows_.NewViewControl(screen, "Monday 8:00");
  windows_.NewControlPanel(screen, "cWinPeople");
  windows_.SetActive(screen);

  TempFolder mod;
  SetClockForTests(kStart);
  StartedCore started;
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  TickCoreAt({kStart, kStart + 360, kStart + 720});
  int markers = 0;
  PressKey(VK_NEXT);
  std::vector<std::string> chair = HostSpokenWith(mod.path(), "Chair", markers);
  ASSERT_EQ(chair.size(), 1u);
  EXPECT_NE(chair[0].find("Chair, no Sim can reach it"), std::string::npos) << chair[0];

  // A door in the room's south wall, facing out.
  FakeObjectSpec door;
  door.kind = FakeObjectKind::kPortal;
  door.definition = objects_.Definition({"Door - Wood", 0, {{9, 8}}});
  door.x = 3 * 16 + 8;
  door.y = 5 * 16 + 8;
  door.data = {{1, 2}, {8, 0x10}};
  objects_.Add(door);
  TickCoreAt({kStart + 2000});
  PressKey(VK_NEXT);
  chair = HostSpokenWith(mod.path(), "Chair", markers);
  ASSERT_EQ(chair.size(), 2u);
  EXPECT_NE(chair[1].find("no Sim can reach it"), std::string::npos) << "the answer is kept for 3 s: " << chair[1];

  TickCoreAt({kStart + 3800});
  PressKey(VK_NEXT);
  chair = HostSpokenWith(mod.path(), "Chair", markers);
  ASSERT_EQ(chair.size(), 3u);
  EXPECT_EQ(chair[2].find("no Sim can reach it"), std::string::npos) << chair[2];
}

}  // namespace
}  // namespace reach_game_cases
