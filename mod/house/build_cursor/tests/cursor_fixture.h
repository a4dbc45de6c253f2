// The fake game the build cursor's cases share: the live view with its view control
// (floor buttons, CurrentLevel) and the build panel's catalogue, the seven build
// tools, and a drawn 64-tile lot put into the fake game. Keys go through the
// build cursor's key map as the dispatcher hands them over.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakegame/drawn_lot.h"
#include "fakegame/fake_build_mode.h"
#include "fakegame/fake_build_tools.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_tool_hooks.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/key_dispatcher.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/game/model_neighbours.h"
#include "mod/house/build_cursor/build_cursor.h"
#include "mod/house/cues/tile_cues.h"
#include "mod/house/house_services.h"
#include "mod/house/reach/tests/reach_lots.h"
#include "mod/house/tests/drawn_lot_game.h"
#include "mod/house/tools/tool_calls.h"
#include "said_texts.h"

namespace cursor_cases {

using Lines = std::vector<std::string>;

// Per program: the lines queued for the speech host since the last clear.
Lines SentLines();
void ClearSent();

inline Lines Spoken() { return SaidTexts(SentLines()); }
// The cue names played, in order.
inline Lines CueNames() {
  Lines names;
  for (const std::string& line : SentLines())
    if (line.compare(0, 5, "play ") == 0) names.push_back(line.substr(5, line.find(' ', 5) - 5));
  return names;
}
inline Lines Details() { return CurrentReviewLists().lists[kDetailsList].lines; }
inline Lines Events() { return CurrentReviewLists().lists[kEventsList].lines; }

constexpr uint64_t kStart = 7000000;
constexpr uint32_t kTab = 0x09, kEnter = 0x0D, kEscape = 0x1B, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22;
constexpr uint32_t kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D;
constexpr uint32_t kDelete = 0x2E, kKeyR = 0x52, kComma = 0xBC, kPeriod = 0xBE;

// The rooms of the standard lot, numbered by the drawing in reading order.
constexpr int32_t kOutsideRoom = 1;
constexpr int32_t kBedroom = 2;
constexpr int32_t kStoreRoom = 3;
constexpr int32_t kUpstairsRoom = 1025;
constexpr int32_t kSimX = 30;
constexpr int32_t kSimY = 30;

inline std::string g_sim_name = "Bob";

// 64 x 64 tiles on two floors: a bedroom (tiles 10..14 x 10..13, a bed, a door in
// its south wall at 12, 13), an empty store room (20..23 x 10..12), upstairs an
// empty room over the bedroom, the lot's entrance at 32, 62 and the selected Sim
// at 30, 30; everything else outdoors.
inline DrawnLot StandardLot() {
  using namespace reach_lots;
  DrawnLot lot = OpenLot(64, true);
  WallAround(lot, 1, 10, 10, 14, 13);
  WallAround(lot, 1, 20, 10, 23, 12);
  for (int32_t y = 10; y <= 13; ++y)
    for (int32_t x = 10; x <= 14; ++x) lot.Floor(2).floors[lot.Cell(x, y)] = 1;
  WallAround(lot, 2, 10, 10, 14, 13);
  DrawnThing bed = Made(DrawnKind::kThing, "Bed - Double", 2, 0x04);
  bed.room_flags = 0x02;
  lot.Add(bed, 11, 11, 1);
  lot.Add(Made(DrawnKind::kDoor, "Door - Wood", 2), 12, 13, 1);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 6), 32, 62, 1);
  DrawnThing sim = Made(DrawnKind::kPerson, "Bob", 0);
  sim.selected = true;
  lot.Add(sim, kSimX, kSimY, 1);
  FindDrawnRooms(lot);
  return lot;
}

class CursorGame : public DrawnLotGame {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DrawnLotGame::SetUp());
    ResetLanguageState();
    SetClockForTests(kStart);
    ResetBuildCursor();
    ResetTileCueState();
    ResetRoomCue();
    ClearReviewLists();
    screen_ = windows_.NewWindow("cDDDSimsView", windows_.root());
    windows_.SetRect(screen_, {0, 0, 800, 600});
    view_ = windows_.NewViewControl(screen_, "Monday 8:00");
    arch_ = windows_.NewControlPanel(screen_, "cWinArch");
    windows_.SetActive(screen_);
    floors_.emplace(game_, windows_, view_);
    catalog_.emplace(game_, windows_, arch_);
    hooks_.emplace();
    GameModelNeighbours().neighbor_name_cached = [](int32_t) { return g_sim_name; };
    ClearBuildResult(false);
    ClearSent();
    LogCapture::Clear();
  }
  void TearDown() override {
    builder_.reset();
    hooks_.reset();
    RestoreModelNeighbours();
    ResetBuildCursor();
    ClearReviewLists();
    ClearSent();
  }

  // The wall tool's walls go into the lot's walls table.
  FakeWallBuilder& Builder() {
    if (!builder_) builder_.emplace(tools_, *lot_, &*floors_);
    return *builder_;
  }

  // The tool of the class made current, as a press on its product does; the cursor
  // then started on that product.
  uint32_t Product(const std::string& name, int32_t price, const FakeClass& tool) {
    return catalog_->Add(name, price, [this, &tool] { tools_.NewTool(tool); });
  }
  bool Begin(const FakeClass& tool, const std::string& name = "Wall", int32_t price = 10) {
    const uint32_t button = Product(name, price, tool);
    tools_.NewTool(tool);
    const bool started = StartBuildCursor(button);
    ClearSent();
    return started;
  }
  // The cursor put somewhere without a word.
  void Put(int32_t x, int32_t y) {
    CursorState().x = x;
    CursorState().y = y;
    NoteCursorRoom();
  }
  void MarkStart(int32_t x, int32_t y) {
    CursorState().start_set = true;
    CursorState().start_x = x;
    CursorState().start_y = y;
  }
  static bool Key(uint32_t vk, bool shift = false, bool ctrl = false) { return BuildCursorKeys(vk, shift, ctrl); }
  // One key, and what it said.
  static Lines Said(uint32_t vk, bool shift = false, bool ctrl = false) {
    ClearSent();
    EXPECT_TRUE(Key(vk, shift, ctrl));
    return Spoken();
  }
  static void TickAt(uint64_t ms) {
    SetClockForTests(kStart + ms);
    BuildCursorTick();
  }
  // The row's first byte no longer matches, as the start-up check would find it.
  void Unmatch(uint32_t game_address) {
    game_.WriteU8(FakeGame::Rebase(game_address), 0xCC);
    for (SignatureRow& row : SignatureTable)
      if (row.game_address == game_address) row.ok = 0;
  }
  static const BuildCursorState& State() { return CursorState(); }

  FakeBuildTools tools_{objects_};
  std::optional<FakeViewFloors> floors_;
  std::optional<FakeBuildCatalog> catalog_;
  std::optional<FakeToolHooks> hooks_;
  std::optional<FakeWallBuilder> builder_;
  uint32_t screen_ = 0;
  FakeWindows::ViewControl view_;
  uint32_t arch_ = 0;
};

}  // namespace cursor_cases
