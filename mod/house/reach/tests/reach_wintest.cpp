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

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint64_t kStart = 5000000;

void PressPageDown() {
  EXPECT_EQ(OfferMessage(kKeyDown, VK_NEXT), 1);
  OfferMessage(kKeyUp, VK_NEXT);
}

// The core and its speech host are stopped however the test ends, so that a failed
// step leaves nothing running for the tests after it.
struct StartedCore {
  ~StartedCore() {
    KR_Shutdown();
    EndStartedHosts();
    ClearClockForTests();
  }
};

// The lines the speech host spoke that hold the text (a group's line names its first
// thing after the group); a line said after them all makes sure the host has them.
std::vector<std::string> SpokenWith(const std::wstring& folder, const std::string& text, int& markers) {
  const std::string marker = "all said " + std::to_string(++markers);
  Speak(marker, false);
  EXPECT_TRUE(WaitForHostLog(folder, "Spoke: " + marker));
  std::vector<std::string> lines;
  for (const std::string& line : ReadHostLog(folder))
    if (line.rfind("Spoke: ", 0) == 0 && line.find(text) != std::string::npos) lines.push_back(line);
  return lines;
}

TEST(ReachEndToEnd, AChairInAClosedRoomIsOutOfReachUntilADoorIsPutInItsWall) {
  FakeGame game;
  ASSERT_TRUE(game.ok());
  CapturedHost host;
  game.WriteSignatures();
  game.Protect(kFakeImageBase, kFakeImageSize, PageAccess::kReadWriteExecute);
  FakeWindows windows(game);
  FakeObjects objects(game);
  FakeHouse house(game);
  DrawnLot drawn = OpenLot(10);
  WallAround(drawn, 1, 2, 2, 5, 5);
  drawn.Add(Made(DrawnKind::kThing, "Chair", 2, 0x01), 3, 3, 1);
  drawn.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 9, 1);
  FindDrawnRooms(drawn);
  FakeLot lot(game, drawn.size);
  PlaceDrawnLot(drawn, lot, objects, house);
  const uint32_t screen = windows.NewWindow("cDDDSimsView", windows.root());
  windows.SetRect(screen, {0, 0, 800, 600});
  windows.NewViewControl(screen, "Monday 8:00");
  windows.NewControlPanel(screen, "cWinPeople");
  windows.SetActive(screen);

  TempFolder mod;
  SetClockForTests(kStart);
  StartedCore started;
  ASSERT_TRUE(StartCoreOverFakeGame(host.record(), mod.path()));
  for (const uint64_t t : {0, 360, 720}) {
    SetClockForTests(kStart + t);
    KR_OnTick();
  }
  int markers = 0;
  PressPageDown();
  std::vector<std::string> chair = SpokenWith(mod.path(), "Chair", markers);
  ASSERT_EQ(chair.size(), 1u);
  EXPECT_NE(chair[0].find("Chair, no Sim can reach it"), std::string::npos) << chair[0];

  // A door in the room's south wall, facing out.
  FakeObjectSpec door;
  door.kind = FakeObjectKind::kPortal;
  door.definition = objects.Definition({"Door - Wood", 0, {{9, 8}}});
  door.x = 3 * 16 + 8;
  door.y = 5 * 16 + 8;
  door.data = {{1, 2}, {8, 0x10}};
  objects.Add(door);
  SetClockForTests(kStart + 2000);
  KR_OnTick();
  PressPageDown();
  chair = SpokenWith(mod.path(), "Chair", markers);
  ASSERT_EQ(chair.size(), 2u);
  EXPECT_NE(chair[1].find("no Sim can reach it"), std::string::npos) << "the answer is kept for 3 s: " << chair[1];

  SetClockForTests(kStart + 3800);
  KR_OnTick();
  PressPageDown();
  chair = SpokenWith(mod.path(), "Chair", markers);
  ASSERT_EQ(chair.size(), 3u);
  EXPECT_EQ(chair[2].find("no Sim can reach it"), std::string::npos) << chair[2];
}

}  // namespace
}  // namespace reach_game_cases
