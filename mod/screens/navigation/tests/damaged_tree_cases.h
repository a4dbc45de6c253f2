// A dialog whose window tree is damaged as memory can look while the game frees or
// rebuilds a window: keys and ticks keep returning after bounded work, and once the
// tree is sound again the dialog is spoken as before. Included by the native test
// program and by the Windows one; each supplies how spoken lines are read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/key_dispatcher.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/model/tests/model_listing.h"
#include "mod/screens/navigation/tests/screen_fixture.h"

namespace damaged_tree_cases {

std::vector<std::string> SpokenTexts();
void ClearSpoken();

// The most windows one key or tick may take from child lists: the walk's budget.
constexpr uint64_t kMostWindowReadsPerCall = 2000;
constexpr const char* kOverBudgetLine = "window walk: over 2000 windows, stopped";

constexpr uint32_t kVkTab = 0x09;
constexpr uint32_t kVkEnter = 0x0D;
constexpr uint32_t kVkHome = 0x24;
constexpr uint32_t kVkDown = 0x28;

// The game's offsets, as this test's own numbers.
constexpr uint32_t kSentinel = 56;
constexpr uint32_t kCount = 60;
constexpr uint32_t kParent = 68;
constexpr uint32_t kManagerActive = 36;
constexpr uint32_t kNodeNext = 0;
constexpr uint32_t kNodeWindow = 8;

constexpr uint64_t kStart = 2000000;
inline void At(uint64_t ms) { SetClockForTests(kStart + ms); }

// The stand-in dialog: a label, a row of buttons and a panel holding a button and a
// nested panel with one more.
struct Dialog {
  uint32_t screen = 0;
  uint32_t label = 0;
  uint32_t panel = 0;
  uint32_t inner = 0;
  std::vector<uint32_t> buttons;  // Yes, No, Later, Details, More
};

class DamagedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    RestoreScreenNeighbours();
    At(0);
    ResetUiState();
    LogCapture::Clear();
    ClearSpoken();
  }
  void TearDown() override {
    w_.StopCountingWindowReads();
    ResetUiState();
    ClearClockForTests();
    ClearSpoken();
  }

  Dialog NewDialog() {
    Dialog d;
    d.screen = w_.NewWindow("cTSWinDlg", w_.root());
    w_.SetRect(d.screen, {100, 100, 500, 400});
    d.label = TextLabel(w_, d.screen, "Quit the game?", {110, 110, 400, 130});
    int32_t left = 110;
    for (const char* text : {"Yes", "No", "Later"}) {
      d.buttons.push_back(PlacedWindow(w_, "cTSWinBtn", d.screen, text, {left, 300, left + 60, 320}));
      left += 80;
    }
    d.panel = PlacedWindow(w_, "cTSWin", d.screen, "", {110, 200, 490, 280});
    d.buttons.push_back(PlacedWindow(w_, "cTSWinBtn", d.panel, "Details", {120, 210, 180, 230}));
    d.inner = PlacedWindow(w_, "cTSWin", d.panel, "", {200, 210, 480, 270});
    d.buttons.push_back(PlacedWindow(w_, "cTSWinBtn", d.inner, "More", {210, 240, 270, 260}));
    return d;
  }

  // Puts the dialog on top and lets it settle; what was spoken.
  std::vector<std::string> ShowAndSettle(uint32_t screen, uint64_t at) {
    ClearSpoken();
    w_.SetActive(screen);
    At(at);
    TickUi();
    At(at + 360);
    TickUi();
    return SpokenTexts();
  }

  // A 32-bit word of game memory changed, with its old value kept for the repair.
  void Damage(uint32_t address, uint32_t value) {
    undo_.push_back({address, game_.ReadU32(address)});
    game_.WriteU32(address, value);
  }
  void Repair() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) game_.WriteU32(it->first, it->second);
    undo_.clear();
  }
  // The dialog's child list replaced by a chain of new nodes for these windows, the
  // last one's next leading back to the node at loop_to (none: to the sentinel).
  void ReplaceChildren(uint32_t window, const std::vector<uint32_t>& windows, long loop_to, uint32_t count) {
    const std::vector<uint32_t> nodes = w_.NewNodeChain(windows);
    const uint32_t sentinel = game_.ReadU32(window + kSentinel);
    game_.WriteU32(nodes.back() + kNodeNext, loop_to < 0 ? sentinel : nodes[static_cast<size_t>(loop_to)]);
    Damage(sentinel + kNodeNext, nodes.front());
    Damage(window + kCount, count);
  }

  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  std::vector<std::pair<uint32_t, uint32_t>> undo_;
};

// Every key and tick the user may give a damaged screen, each with the windows it
// took from child lists.
struct CallReads {
  std::string call;
  uint64_t reads;
};

inline std::vector<CallReads> KeysAndTicks(FakeWindows& w, uint64_t from) {
  std::vector<CallReads> calls;
  const auto count = [&](const std::string& name, const std::function<void()>& call) {
    w.ClearWindowReads();
    call();
    calls.push_back({name, w.window_reads()});
  };
  // Ticks through a rescan, the quiet time and the settling of a changed screen.
  for (uint64_t t : {300, 600, 700, 1000, 1300, 1700, 2300}) {
    count("tick at " + std::to_string(t), [&] {
      At(from + t);
      TickUi();
    });
    if (t == 600 || t == 2300) {
      const std::pair<const char*, uint32_t> keys[] = {{"Down", kVkDown}, {"Tab", kVkTab}, {"Enter", kVkEnter},
                                                       {"Home", kVkHome}};
      for (const auto& key : keys) {
        count(key.first, [&] {
          int32_t character = 0;
          DispatchKey(key.second, false, false, character);
        });
      }
    }
  }
  return calls;
}

TEST_F(DamagedTree, KeysAndTicksReturnAfterBoundedWorkAndTheSoundTreeSpeaksAsBefore) {
  const Dialog d = NewDialog();
  screens_cases::WindowNames names{{d.screen, "dialog"}, {d.label, "label"}, {d.panel, "panel"}, {d.inner, "inner"}};
  const char* button_names[] = {"yes", "no", "later", "details", "more"};
  for (size_t i = 0; i < d.buttons.size(); ++i) names[d.buttons[i]] = button_names[i];
  ASSERT_TRUE(w_.CountWindowReads());

  const std::vector<std::string> spoken_sound = ShowAndSettle(d.screen, 0);
  const std::string model_sound = screens_cases::ModelListing(Navigator(), names);
  ASSERT_EQ(spoken_sound, (std::vector<std::string>{"Quit the game?", "Yes, button"}));
  ASSERT_NE(model_sound.find("more kind 0 \"More\""), std::string::npos) << model_sound;
  ASSERT_GT(w_.window_reads(), 0u) << "the kit counts the windows read";

  const uint32_t root = w_.root();
  const std::vector<uint32_t> dialog_nodes = w_.ChildNodes(d.screen);
  const std::vector<uint32_t> panel_nodes = w_.ChildNodes(d.panel);
  // Windows to fill damaged lists with: the dialog's own, the panels, the dialog and the root.
  std::vector<uint32_t> mixed = d.buttons;
  for (uint32_t w : {d.label, d.panel, d.inner, d.screen, root}) mixed.push_back(w);
  std::vector<uint32_t> many;
  struct Case {
    const char* name;
    std::function<void()> damage;
    bool over_budget;  // the damaged list holds more than the walk may read
  } cases[] = {
      {"a node whose next is itself and whose window is the root",
       [&] {
         Damage(dialog_nodes[2] + kNodeNext, dialog_nodes[2]);
         Damage(dialog_nodes[2] + kNodeWindow, root);
       },
       false},
      {"a node whose next is the node before it", [&] { Damage(dialog_nodes[3] + kNodeNext, dialog_nodes[2]); },
       false},
      {"the same loop with the list claiming 4000 children",
       [&] {
         Damage(dialog_nodes[3] + kNodeNext, dialog_nodes[2]);
         Damage(d.screen + kCount, 4000);
       },
       false},
      {"484 nodes looping back to their middle",
       [&] {
         std::vector<uint32_t> windows;
         for (size_t i = 0; i < 484; ++i) windows.push_back(mixed[i % mixed.size()]);
         ReplaceChildren(d.screen, windows, 242, 4000);
       },
       false},
      {"4000 nodes repeating the dialog's windows, the dialog and the root",
       [&] {
         std::vector<uint32_t> windows;
         for (size_t i = 0; i < 4000; ++i) windows.push_back(mixed[i % mixed.size()]);
         ReplaceChildren(d.screen, windows, -1, 4000);
       },
       true},
      {"a child that is the root", [&] { Damage(panel_nodes[0] + kNodeWindow, root); }, false},
      {"a child that is the dialog, in the innermost panel",
       [&] { Damage(w_.ChildNodes(d.inner)[0] + kNodeWindow, d.screen); }, false},
      {"a parent chain that loops",
       [&] {
         Damage(d.screen + kParent, d.buttons[0]);
         Damage(d.buttons[0] + kParent, d.panel);
         Damage(d.panel + kParent, d.screen);
       },
       false},
      {"the active window's parent chain loops below the root",
       [&] {
         Damage(w_.manager() + kManagerActive, d.buttons[4]);
         Damage(d.panel + kParent, d.inner);
       },
       false},
      {"a child count of 2^31", [&] { Damage(d.screen + kCount, 0x80000000u); }, false},
      {"20,000 windows in one list claiming 4000 children",
       [&] {
         for (int i = 0; i < 20000; ++i) many.push_back(w_.NewWindow("cTSWinBtn"));
         ReplaceChildren(d.screen, many, -1, 4000);
       },
       true},
      // The windows of the case before.
      {"the same list with its own count", [&] { ReplaceChildren(d.screen, many, -1, 20000); }, false},
  };
  uint64_t at = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture::Clear();
    c.damage();
    for (const CallReads& call : KeysAndTicks(w_, at))
      EXPECT_LE(call.reads, kMostWindowReadsPerCall) << call.call;
    const std::vector<std::string> log = LogCapture::Snapshot();
    EXPECT_EQ(std::count(log.begin(), log.end(), kOverBudgetLine), c.over_budget ? 1 : 0);

    Repair();
    // The game closes the screen and opens it again.
    ShowAndSettle(root, at + 3000);
    EXPECT_EQ(ShowAndSettle(d.screen, at + 4000), spoken_sound);
    EXPECT_EQ(screens_cases::ModelListing(Navigator(), names), model_sound);
    at += 10000;
  }
}

}  // namespace damaged_tree_cases
