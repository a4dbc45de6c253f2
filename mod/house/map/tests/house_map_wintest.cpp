// The house map under Wine: real pages below 4 GiB and the real exception guard; the
// speech and cue lines wait in the speech client's queue. The end-to-end case starts
// the core through its exports in development mode over the fake lot on the live
// view, with a copy of the speech host, and reads what it spoke and played from its
// log.
#include <windows.h>

#include "mod/core/clock.h"
#include "mod/house/map/tests/house_map_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace map_cases {

namespace {

constexpr uint64_t kStart = 7000000;

// What the core spoke and played since the last call, in the order sent. The log
// itself stays whole: the speech hosts the core started are found in it at the end.
class Ear {
 public:
  std::vector<std::string> Heard() {
    std::string marker;
    EXPECT_TRUE(WaitForSpeechSent(&marker)) << "the speech writer sent nothing";
    const std::vector<std::string> lines = LogCapture::Snapshot();
    std::vector<std::string> heard;
    for (size_t i = read_; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line != marker && (line.rfind("Spoke: ", 0) == 0 || line.rfind("Cue: play ", 0) == 0)) heard.push_back(line);
    }
    read_ = lines.size();
    return heard;
  }

 private:
  size_t read_ = 0;
};

TEST_F(HouseMapTest, EndToEndControlMArrowsFilterHelpRoomAndEscapeThroughTheExports) {
  game_.Protect(kFakeImageBase, kFakeImageSize, PageAccess::kReadWriteExecute);
  Place(MapLot());
  windows_.SetRect(live_view_, {0, 0, 800, 600});
  windows_.NewViewControl(live_view_, "Monday 8:00");
  windows_.NewControlPanel(live_view_, "cWinPeople");

  TempFolder mod;
  mod.Write(L"dev.txt", "");
  SetClockForTests(kStart);
  StartedCore started;
  Ear ear;
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  TickCoreAt({kStart, kStart + 360, kStart + 720});
  ear.Heard();

  PressKey('M', {VK_CONTROL});
  EXPECT_EQ(ear.Heard(), (std::vector<std::string>{
                             std::string("Spoke: ") + kOpening + kBobsTile,
                             "Cue: play floor_tile 0.00 1.00 0.80 0",
                             "Cue: play door 0.80 1.00 0.80 70",
                             "Cue: play person 0.00 1.00 0.64 115",
                         }));
  TickCoreAt({kStart + 1000});
  EXPECT_TRUE(MapActive()) << "the tick keeps the map on its lot";

  PressKey(VK_RIGHT);
  PressKey(VK_UP);
  EXPECT_EQ(ear.Heard(), (std::vector<std::string>{
                             "Spoke: leaving kitchen, 9 tiles, entering living room, 12 tiles, Oak Parquet, door to the "
                             "west. tile 5, 3",
                             "Cue: play floor_wood 0.00 1.00 0.80 0",
                             "Cue: play room 0.00 1.00 0.64 0",
                             "Cue: play door -0.80 1.00 0.80 70",
                             "Spoke: wall to the north, wall to the west. tile 5, 2",
                             "Cue: play floor_wood 0.00 1.00 0.80 0",
                             "Cue: play wall 0.00 1.22 0.80 70",
                             "Cue: play wall -0.80 1.00 0.80 115",
                         }));
  PressKey(VK_UP);
  EXPECT_EQ(ear.Heard(), (std::vector<std::string>{"Spoke: wall to the north", "Cue: play blocked 0.00 1.00 0.64 30"}));

  PressKey(VK_OEM_PERIOD);
  EXPECT_EQ(ear.Heard(), (std::vector<std::string>{
                             "Spoke: objects only. nothing to use here, living room, 12 tiles. tile 5, 2",
                         }))
      << "the filter speaks; the tile's cues are not played again";

  PressKey(VK_F1, {VK_CONTROL});
  std::vector<std::string> heard = ear.Heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].rfind("Spoke: House map: arrows move one tile, with Shift five;", 0), 0u) << heard[0];
  EXPECT_NE(heard[0].find(" Walls, fences and windows stop the arrows; Alt with the arrows goes through."),
            std::string::npos)
      << heard[0];

  PressKey('L', {VK_CONTROL});
  heard = ear.Heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].rfind("Spoke: living room, 4 by 3, 12 tiles, from 5, 2 to 8, 4.", 0), 0u)
      << "the map's room, not the Sim's: " << heard[0];

  // Alt with an arrow arrives as a system key and goes through the wall.
  EXPECT_EQ(OfferMessage(WM_SYSKEYDOWN, VK_UP), 1);
  EXPECT_EQ(ear.Heard(), (std::vector<std::string>{
                             "Spoke: nothing to use here, leaving living room, 12 tiles, entering outside. tile 5, 1",
                             "Cue: play floor_grass 0.00 1.00 0.80 0",
                             "Cue: play room 0.00 1.00 0.64 0",
                             "Cue: play wall 0.00 0.82 0.80 70",
                         }));

  PressKey(VK_ESCAPE);
  EXPECT_EQ(ear.Heard(), std::vector<std::string>{"Spoke: map off"});
  EXPECT_FALSE(MapActive());
  PressKey(VK_DOWN);
  heard = ear.Heard();
  ASSERT_FALSE(heard.empty()) << "the screen's navigation speaks the next item";
  EXPECT_EQ(heard[0].find("tile "), std::string::npos) << heard[0];
  EXPECT_EQ(Cursor(), "off");
}

}  // namespace
}  // namespace map_cases
