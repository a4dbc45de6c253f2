// The navigator, the describer and the focus moves over the fake window tree, with
// the test clock and scripted or recording neighbours. Included by the native test
// program and by the Windows one; each supplies how spoken lines are read.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/message_ids.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/navigation/tests/screen_fixture.h"

namespace nav_cases {

// Each test program reads the spoken texts its own way.
std::vector<std::string> SpokenTexts();
// Empties whatever SpokenTexts reads, so a test sees only the lines spoken after its last call.
void ClearSpoken();

// What the scripted neighbours answer and what the recording ones saw.
struct Script {
  // Names of the recording neighbours' calls, in the order they ran. Tests clear it just before
  // the tick or reset they examine.
  std::vector<std::string> steps;
  // Answered by is_lot_search_active. end_lot_search sets it back to false, so a test that sets it
  // true sees "end lot search" on one tick and not again.
  bool lot_search_active = false;
  // Answered by lot_objects_fingerprint. Changing it while a titled screen is away (99 in the
  // Changes test) makes the navigator drop that screen's saved focus.
  uint32_t fingerprint = 0;
  // Each (menu, index) passed to choose_pie_entry, in call order; a pie answer that was used
  // leaves exactly one entry here.
  std::vector<std::pair<uint32_t, int32_t>> chosen;
  // Answered by read_action_queue whatever person is asked about.
  std::vector<ActionQueueEntry> queue;
  int32_t motive = 0;
  // Read with operator[], so an id with no entry yields an empty name: member 2 in the family test
  // is left out of "Ann, Bob".
  std::map<int32_t, std::string> names;
  std::vector<int32_t> member_ids;
  std::string family_name;
  std::string card;
  std::string lot_name;
  bool skill_ok = false;
  int32_t skill = 0;
  int32_t promotion_need = 0;
  int32_t selection = 0;        // the lot browser's selection of the kind group
  int32_t step_to = 0;          // what a step of the selection gives
  int32_t back_to = 0;          // what taking the selection back gives
  // Answered by current_lot_object_id.
  int32_t current_thing = 0;
  // Answered by credits_lines for any window; true makes a settled screen start its announcement
  // with "Credits. ".
  bool credits = false;
};

// One Script shared through a function-local static, because the neighbour lambdas capture nothing
// and can only reach state this way. SetUp assigns Script{} so nothing carries over between tests.
inline Script& Scripted() {
  static Script script;
  return script;
}
inline void Step(const char* name) { Scripted().steps.push_back(name); }

// The things-by-kind group as the lot browser builds it: a category list with no
// selection, the selected category's things (ids 10 + n) with one.
inline ScreenGroup ScriptedKindGroup() {
  ScreenGroup group;
  group.key = kGroupThingsByKind;
  const int32_t selection = Scripted().selection;
  // Returns the group key with no items, which PageLotThings reports as "no objects here".
  if (selection == 9) return group;  // a category that holds nothing
  // Always three items: "category 1" to "category 3" while the selection is 0, otherwise "thing 1"
  // to "thing 3".
  for (int32_t n = 1; n <= 3; ++n) {
    ScreenItem item;
    // Both window and group carry the group key rather than a window of the fake tree.
    item.window = kGroupThingsByKind;
    item.group = kGroupThingsByKind;
    item.kind = selection == 0 ? kItemLotThingCategory : kItemLotThing;
    item.label = (selection == 0 ? "category " : "thing ") + std::to_string(n);
    // Categories are numbered 1 to 3; things are 10 + n, so any non-zero selection gives indexes
    // 11, 12 and 13.
    item.index = selection == 0 ? n : 10 + n;
    group.items.push_back(item);
  }
  return group;
}

// Replaces every hook in Neighbours() with a captureless lambda. Tick and reset hooks only append
// their name to Scripted().steps; query hooks answer from Scripted() at call time, so a test may
// change the script after installing them. TearDown puts the real hooks back with
// RestoreScreenNeighbours.
inline void RecordNeighbours() {
  ScreenNeighbours& n = Neighbours();
  n.cheat_console_tick = [] { Step("console"); };
  n.narrator_tick = [] { Step("narrator"); };
  n.product_filter_tick = [] { Step("product filter"); };
  n.watch_game_speed = [](uint32_t) { Step("game speed"); };
  n.placement_tick = [] { Step("placement"); };
  n.build_cursor_tick = [] { Step("build cursor"); };
  n.end_map_if_left = [] { Step("map"); };
  n.house_report_on_arrival = [] { Step("house report"); };
  n.camera_tick = [] { Step("camera"); };
  n.announce_tutorial_step = [] { Step("tutorial"); };
  n.text_edit_echo_tick = [] { Step("echo"); };
  n.reset_game_speed_watch = [] { Step("reset game speed"); };
  n.reset_placement = [] { Step("reset placement"); };
  n.reset_build_cursor = [] { Step("reset build cursor"); };
  n.reset_map = [] { Step("reset map"); };
  n.reset_room_cue = [] { Step("reset room cue"); };
  n.reset_house_report = [] { Step("reset house report"); };
  n.reset_camera_follow = [] { Step("reset camera"); };
  n.reset_tutorial_watch = [] { Step("reset tutorial"); };
  n.reset_narrator = [] { Step("reset narrator"); };
  n.is_lot_search_active = [] { return Scripted().lot_search_active; };
  // Records the call and clears the flag, as the real search would end.
  n.end_lot_search = [] {
    Step("end lot search");
    Scripted().lot_search_active = false;
  };
  n.lot_objects_fingerprint = [] { return Scripted().fingerprint; };
  // Records the choice and always reports success.
  n.choose_pie_entry = [](uint32_t menu, int32_t index) {
    Scripted().chosen.emplace_back(menu, index);
    return true;
  };
  // Always succeeds and records nothing.
  n.highlight_pie_entry = [](uint32_t, int32_t) { return true; };
  n.selected_person = []() -> uint32_t { return 0x5000; };
  n.neighbor_id_of_person = [](uint32_t) -> int32_t { return 7; };
  n.read_action_queue = [](uint32_t) { return Scripted().queue; };
  n.motive_value = [](uint32_t) { return Scripted().motive; };
  n.neighbor_name_cached = [](int32_t id) { return Scripted().names[id]; };
  n.family_item_member_ids = [](uint32_t) { return Scripted().member_ids; };
  n.family_item_name = [](uint32_t) { return Scripted().family_name; };
  n.lot_card_text = [](uint32_t) { return Scripted().card; };
  n.lot_button_name = [](uint32_t) { return Scripted().lot_name; };
  // Writes the scripted value even when skill_ok is false; the false return alone makes
  // DescribeItem fall back to the bare label.
  n.read_skill_value = [](int32_t, int32_t, int32_t& value) {
    value = Scripted().skill;
    return Scripted().skill_ok;
  };
  // Always succeeds, so a promotion line depends only on the skill entry.
  n.read_promotion_need = [](int32_t, int32_t, int32_t& need) {
    need = Scripted().promotion_need;
    return true;
  };
  n.build_kind_groups = [] { return ScriptedKindGroup(); };
  n.group_title = [](uint32_t) { return std::string("things by kind"); };
  n.group_selection = [](uint32_t) { return Scripted().selection; };
  // The only hook besides take_group_selection that writes the selection; ScriptedKindGroup
  // rebuilds from it on the next build.
  n.set_group_selection = [](uint32_t, int32_t selection) { Scripted().selection = selection; };
  // Returns step_to without storing it. After PageLotThings the selection matches step_to only
  // because the navigator then calls set_group_selection.
  n.step_group_selection = [](uint32_t, int32_t) { return Scripted().step_to; };
  // Returns back_to and resets the selection to 0, so the rebuilt group is the category list
  // again, as GoBack expects.
  n.take_group_selection = [](uint32_t) {
    const int32_t back = Scripted().back_to;
    Scripted().selection = 0;
    return back;
  };
  n.current_lot_object_id = [] { return Scripted().current_thing; };
  n.credits_lines = [](uint32_t) { return Scripted().credits; };
}

// Base of the test clock: At(ms) sets kStart + ms, so model times such as last_rescan read as
// kStart plus a test's offset.
constexpr uint64_t kStart = 1000000;

class NavigatorTest : public ::testing::Test {
 protected:
  // The order matters. The script is reset before the hooks are installed, and ResetUiState runs
  // the recording reset hooks, so steps is cleared after it to start each test empty.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    Scripted() = Script{};
    RecordNeighbours();
    At(0);
    ResetUiState();
    Scripted().steps.clear();
    LogCapture::Clear();
    ClearSpoken();
  }
  // ResetUiState still runs against the recording hooks; the real ones come back only after it.
  void TearDown() override {
    ResetUiState();
    RestoreScreenNeighbours();
    ClearClockForTests();
    ClearSpoken();
  }

  // Offsets are from kStart; 0 is never the raw clock value.
  static void At(uint64_t ms) { SetClockForTests(kStart + ms); }
  // Sets the clock first so the tick sees the new time.
  static void TickAt(uint64_t ms) {
    At(ms);
    TickUi();
  }
  // A top-level window directly under the fake root.
  uint32_t Screen(const char* cls) { return w_.NewWindow(cls, w_.root()); }
  uint32_t Win(const char* cls, uint32_t parent, const char* text = "", FakeRect rect = {}) {
    return PlacedWindow(w_, cls, parent, text, rect);
  }
  // A static text: the game keeps its words in the name field.
  uint32_t Text(uint32_t parent, const char* words, FakeRect rect) { return TextLabel(w_, parent, words, rect); }
  // Buttons in one row, 50 wide, left to right.
  std::vector<uint32_t> Buttons(uint32_t parent, const std::vector<const char*>& labels, int32_t top = 10) {
    // Buttons sit 50 wide with a 10 gap, so three labels start at left 10, 70 and 130, each 20
    // high from top.
    std::vector<uint32_t> made;
    int32_t left = 10;
    for (const char* label : labels) {
      made.push_back(Win("cTSWinBtn", parent, label, {left, top, left + 50, top + 20}));
      left += 60;
    }
    return made;
  }
  // Puts the screen on top and settles it: the change is noticed at start, settled
  // at start + 360 (the first tick past the quiet time).
  void ShowAndSettle(uint32_t screen, uint64_t start) {
    // Making the screen active is what the next tick notices as a change.
    w_.SetActive(screen);
    TickAt(start);
    TickAt(start + 360);
  }
  const ScreenItem* Focused() { return FocusedItem(); }
  std::string FocusedLabel() {
    const ScreenItem* item = FocusedItem();
    return item != nullptr ? item->label : "<none>";
  }

  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
};

// Linear search over the current model's groups; -1 when no group has that key.
inline int32_t GroupIndexOf(uint32_t key) {
  for (size_t g = 0; g < Navigator().groups.size(); ++g)
    if (Navigator().groups[g].key == key) return static_cast<int32_t>(g);
  return -1;
}

// ---- the tick ----

using Tick = NavigatorTest;

// The screen is titled but has no items, so it never settles early; only the 1500 ms deadline ends
// the wait.
TEST_F(Tick, ANewScreenWaitsQuietlyThenSettlesWhenItHasGroupsOrAtTheDeadline) {
  // A titled screen that stays empty: it is settled only at 1500 ms.
  const uint32_t screen = Screen("cWinPickFamily");
  w_.SetActive(screen);
  std::vector<std::string> quiet;
  // Twelve ticks, at 0 to 330 in steps of 30, all inside the 350 ms quiet time.
  for (uint64_t t = 0; t <= 330; t += 30) {
    Scripted().steps.clear();
    TickAt(t);
    quiet.insert(quiet.end(), Scripted().steps.begin(), Scripted().steps.end());
    EXPECT_TRUE(Navigator().change_pending) << t;
  }
  // During the quiet time a tick runs only the console and narrator steps, two per tick: 2 × 12 =
  // 24 lines.
  EXPECT_EQ(quiet.size(), 2u * 12u);
  for (size_t i = 0; i < quiet.size(); ++i) EXPECT_EQ(quiet[i], i % 2 == 0 ? "console" : "narrator") << i;
  // Zero means no rescan has happened since the reset.
  EXPECT_EQ(Navigator().last_rescan, 0u);
  TickAt(360);
  EXPECT_EQ(Navigator().last_rescan, kStart + 360) << "the first settle attempt";
  EXPECT_TRUE(Navigator().change_pending) << "an empty screen is waited for";
  // Ticks every 30 ms up to 1470 keep finding no groups, so the change stays pending and nothing
  // is spoken.
  for (uint64_t t = 390; t < 1500; t += 30) TickAt(t);
  EXPECT_TRUE(Navigator().change_pending);
  EXPECT_TRUE(SpokenTexts().empty());
  // At the deadline the screen settles empty and speaks its title and "nothing to navigate here".
  TickAt(1500);
  EXPECT_FALSE(Navigator().change_pending);
  const std::vector<std::string> expected = {ScreenTitle(screen), "nothing to navigate here"};
  EXPECT_EQ(SpokenTexts(), expected);
}

TEST_F(Tick, TheQuietTimeEndsAtExactly350) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  w_.SetActive(dialog);
  TickAt(0);
  // 349 is still inside the quiet time: no rescan yet.
  TickAt(349);
  EXPECT_EQ(Navigator().last_rescan, 0u);
  EXPECT_TRUE(Navigator().change_pending);
  // At exactly 350 the dialog has a group, so it settles on this tick and focuses its only button.
  TickAt(350);
  EXPECT_EQ(Navigator().last_rescan, kStart + 350);
  EXPECT_FALSE(Navigator().change_pending);
  EXPECT_EQ(FocusedLabel(), "OK");
}

TEST_F(Tick, ASettledTickRunsItsStepsInOrder) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  ShowAndSettle(dialog, 0);
  Scripted().steps.clear();
  // With a lot search active, a settled tick ends it between the narrator and the product filter.
  Scripted().lot_search_active = true;
  TickAt(400);
  const std::vector<std::string> expected = {"console",   "narrator", "end lot search", "product filter",
                                             "game speed", "placement", "build cursor",  "map",
                                             "house report", "camera", "tutorial",       "echo"};
  EXPECT_EQ(Scripted().steps, expected);
}

TEST_F(Tick, ResetRunsTheResetsInOrderAndClearsTheModel) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  ShowAndSettle(dialog, 0);
  Scripted().steps.clear();
  // Reset runs its nine hooks in a fixed order and empties the model: no screen, no groups,
  // focused_group -1 and pending_answer -1.
  ResetUiState();
  const std::vector<std::string> expected = {"reset game speed", "reset placement",   "reset build cursor",
                                             "reset map",        "reset room cue",    "reset house report",
                                             "reset camera",     "reset tutorial",    "reset narrator"};
  EXPECT_EQ(Scripted().steps, expected);
  EXPECT_EQ(Navigator().screen_window, 0u);
  EXPECT_TRUE(Navigator().groups.empty());
  EXPECT_EQ(Navigator().focused_group, -1);
  EXPECT_EQ(Navigator().pie.pending_answer, -1);
}

TEST_F(Tick, ARescanNeedsMoreThan250Ms) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  ShowAndSettle(dialog, 0);
  // ShowAndSettle left this at kStart + 360.
  const uint64_t last = Navigator().last_rescan;
  // 250 ms later is not enough for a rescan.
  SetClockForTests(last + 250);
  TickUi();
  EXPECT_EQ(Navigator().last_rescan, last);
  // 251 ms later is, and last_rescan takes the new time.
  SetClockForTests(last + 251);
  TickUi();
  EXPECT_EQ(Navigator().last_rescan, last + 251);
}

// ---- the screen-change life cycle ----

using Changes = NavigatorTest;

TEST_F(Changes, ATitledScreenReturnsToItsItemAndSaysOnlyThat) {
  const uint32_t hood = Screen("cDDDSimsView");
  Buttons(hood, {"Alpha", "Beta", "Gamma"});
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  ShowAndSettle(hood, 0);
  // Focus moves to item 1, "Beta", so that the return can show it was kept.
  FocusItem(GroupIndexOf(hood), 1);
  ASSERT_EQ(FocusedLabel(), "Beta");
  ShowAndSettle(dialog, 1000);
  ClearSpoken();
  LogCapture::Clear();
  // Back on the titled screen, the saved item is focused again, logged with " (returning)", and
  // only that item is spoken, with no title.
  ShowAndSettle(hood, 2000);
  EXPECT_EQ(FocusedLabel(), "Beta");
  EXPECT_TRUE(LogCapture::Contains(" (returning)"));
  const std::vector<std::string> expected = {"Beta, button"};
  EXPECT_EQ(SpokenTexts(), expected);

  // The lot's objects changed while away: the saved focus no longer applies.
  ShowAndSettle(dialog, 3000);
  // A new fingerprint while the hood is away means the saved focus is discarded.
  Scripted().fingerprint = 99;
  ShowAndSettle(hood, 4000);
  // ScriptedKindGroup at selection 0 provides the first category item.
  EXPECT_EQ(FocusedLabel(), "category 1") << "the default focus: the lot's first list";
  EXPECT_FALSE(Navigator().restore_focus);
}

TEST_F(Changes, AnUntitledDialogStartsOnItsDefaultItemEachTime) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"Yes", "No"});
  const uint32_t other = Screen("cTSWinDlg");
  Buttons(other, {"OK"});
  ShowAndSettle(dialog, 0);
  // Moving to "No" is not kept: an untitled dialog saves no focus, so it is back on "Yes".
  FocusItem(Navigator().focused_group, 1);
  ShowAndSettle(other, 1000);
  ShowAndSettle(dialog, 2000);
  EXPECT_EQ(FocusedLabel(), "Yes");
  EXPECT_FALSE(Navigator().restore_focus);
}

TEST_F(Changes, AGroupAppearingDuringTheLivePanelHoldOffNeverTakesTheFocus) {
  const uint32_t live = Screen("cDDDSimsView");
  // Settling a live screen with a view control presses its first mode button, which opens the live
  // panel.
  const FakeWindows::ViewControl view = w_.NewViewControl(live, "12:00");
  ShowAndSettle(live, 0);
  bool pressed = false;
  for (const FakePress& press : w_.presses()) pressed |= press.window == view.modes[0];
  ASSERT_TRUE(pressed) << "the live panel was opened";
  // The panel appears only after the settle, while the live panel's hold-off is running.
  const uint32_t panel = Win("cTSWin", live, "", {300, 300, 500, 400});
  Buttons(panel, {"One", "Two"}, 320);
  // Rescans at 860, 1560 and 1860 all see the panel's group; none of them may move the focus onto
  // it.
  TickAt(360 + 500);
  TickAt(360 + 1200);
  TickAt(360 + 1500);
  const ScreenItem* item = Focused();
  ASSERT_NE(item, nullptr);
  EXPECT_NE(Navigator().groups[static_cast<size_t>(Navigator().focused_group)].key, panel);
}

TEST_F(Changes, AVanishedItemGivesTheFocusToItsPlaceInTheGroup) {
  const uint32_t dialog = Screen("cTSWinDlg");
  const std::vector<uint32_t> b = Buttons(dialog, {"A", "B", "C", "D", "E"});
  ShowAndSettle(dialog, 0);
  // Focus is on "E", index 4.
  FocusItem(Navigator().focused_group, 4);
  ClearSpoken();
  // Hiding D and E leaves three items.
  w_.SetShown(b[3], false);
  w_.SetShown(b[4], false);
  // 1000 is more than 250 ms after the settle at 360, so this tick rescans.
  TickAt(1000);
  // The focus goes to the last item left, C at index 2, and the group is announced with its new
  // count of 3.
  EXPECT_EQ(Navigator().focused_item, 2);
  const std::string name = GroupName(Navigator().groups[static_cast<size_t>(Navigator().focused_group)]);
  const std::vector<std::string> expected = {name + ", 3 items. C, button"};
  EXPECT_EQ(SpokenTexts(), expected);
}

TEST_F(Changes, ANewTwoButtonGroupTakesTheFocusWithItsTitle) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  ShowAndSettle(dialog, 0);
  ClearSpoken();
  // A box with two buttons appears in the settled dialog.
  const uint32_t box = Win("cTSWin", dialog, "", {0, 100, 300, 200});
  Buttons(box, {"Left", "Right"}, 120);
  // The rescan gives the new group the focus and speaks its title and count before the first item.
  TickAt(1000);
  ASSERT_NE(Focused(), nullptr);
  EXPECT_EQ(Navigator().groups[static_cast<size_t>(Navigator().focused_group)].key, box);
  const std::vector<std::string> expected = {"buttons, 2 items. Left, button"};
  EXPECT_EQ(SpokenTexts(), expected);
}

TEST_F(Changes, APieClosingIntoARestoredScreenSpeaksOnlyTheQueuedAction) {
  const uint32_t live = Screen("cDDDSimsView");
  Buttons(live, {"Alpha"});
  Win("cActionIcon", live, "Eat", {10, 300, 40, 330});
  ShowAndSettle(live, 0);
  const uint32_t pie = w_.NewPieMenu(w_.root(), {"Sit", "Eat"});
  ShowAndSettle(pie, 1000);
  // Marks that an entry was picked from the pie.
  Navigator().pie.chosen = true;
  // Eat already had an icon on the live screen; Sit's icon is new.
  Win("cActionIcon", live, "Sit", {50, 300, 80, 330});
  ActionQueueEntry eat;
  eat.name = "Eat";
  ActionQueueEntry sit;
  sit.name = "Sit";
  sit.target = "Bob";
  // The queue holds both; of the two, only Sit is spoken, with its target, when the live screen
  // comes back.
  Scripted().queue = {eat, sit};
  ClearSpoken();
  LogCapture::Clear();
  // Both pie flags are cleared by this return, and the screen dump is still logged.
  ShowAndSettle(live, 2000);
  const std::vector<std::string> expected = {"Sit, with Bob, queued"};
  EXPECT_EQ(SpokenTexts(), expected);
  EXPECT_FALSE(Navigator().pie.chosen);
  EXPECT_FALSE(Navigator().pie.just_closed);
  EXPECT_TRUE(LogCapture::Contains("screen: cDDDSimsView"));
}

TEST_F(Changes, APendingPieAnswerIsUsedOnlyBefore3000Ms) {
  struct Case {
    uint64_t settle_at;
    bool answered;
  } cases[] = {{2999, true}, {3000, false}};
  for (const Case& c : cases) {
    // Each case rebuilds the UI state, the script and the hooks, so the second case does not
    // inherit the answer or choices of the first.
    ResetUiState();
    Scripted() = Script{};
    RecordNeighbours();
    ClearSpoken();
    const uint32_t pie = w_.NewPieMenu(w_.root(), {"Go here", "Dance"});
    At(0);
    // Asked for at offset 0, before the pie exists.
    AnswerNextPieMenu(0);
    w_.SetActive(pie);
    TickAt(1000);
    // The opening time is recorded as exactly kStart + 1000, the tick that saw the pie.
    EXPECT_TRUE(PieMenuOpenedSince(kStart + 1000));
    EXPECT_FALSE(PieMenuOpenedSince(kStart + 1001));
    // A single tick settles the pie: at 2999 the pending answer is used, at 3000 it is not.
    TickAt(c.settle_at);
    EXPECT_FALSE(Navigator().change_pending) << c.settle_at;
    if (c.answered) {
      ASSERT_EQ(Scripted().chosen.size(), 1u);
      EXPECT_EQ(Scripted().chosen[0], std::make_pair(pie, 0));
      // An answered pie is chosen silently and the pending answer is cleared.
      EXPECT_TRUE(SpokenTexts().empty());
      EXPECT_EQ(Navigator().pie.pending_answer, -1);
    } else {
      EXPECT_TRUE(Scripted().chosen.empty());
      // The answer is unused, so the pie is announced like any other screen.
      const std::vector<std::string> expected = {"interactions, 2 items. Go here, button"};
      EXPECT_EQ(SpokenTexts(), expected);
    }
  }
}

TEST_F(Changes, TheDumpListsGroupsAndUnlabelledButtons) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Win("cTSWinBtn", dialog, "", {12, 34, 40, 50});
  ShowAndSettle(dialog, 0);
  char first[80];
  // The first dump line carries the window value as eight hex digits.
  std::snprintf(first, sizeof first, "screen: cTSWinDlg 0x%08x, 1 groups", dialog);
  EXPECT_TRUE(LogCapture::Has(first));
  EXPECT_TRUE(LogCapture::Has("  group buttons, 1 items"));
  // An unlabelled button is listed by class and by its left and top.
  EXPECT_TRUE(LogCapture::Has("    unlabeled cTSWinBtn at 12,34"));
}

TEST_F(Changes, AnUntitledScreenSpeaksItsLabelsThenTheFocus) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Text(dialog, "Save the game?", {10, 0, 200, 10});
  Text(dialog, "Unsaved changes are lost.", {10, 100, 200, 110});
  Buttons(dialog, {"Yes", "No"}, 200);
  ShowAndSettle(dialog, 0);
  // Labels are spoken top to bottom, then the focused item.
  const std::vector<std::string> expected = {"Save the game?", "Unsaved changes are lost.", "Yes, button"};
  EXPECT_EQ(SpokenTexts(), expected);
  // The review list's events hold the same labels with the newest first.
  const std::vector<std::string>& events = CurrentReviewLists().lists[kEventsList].lines;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "Unsaved changes are lost.");
  EXPECT_EQ(events[1], "Save the game?");
}

// ---- moving the focus ----

using Moves = NavigatorTest;

TEST_F(Moves, MovingStopsAtTheEndsAndBeforeThePageArrows) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"A", "B", "C"});
  const uint32_t listed = Screen("cTSWinDlg");
  Buttons(listed, {"X", "Y", "Z"});
  Win("cTSWinBtn", listed, ">", {300, 0, 312, 40});
  ShowAndSettle(dialog, 0);
  struct Case {
    int32_t from;
    int32_t delta;
    const char* expected;
  } cases[] = {{2, 1, "C"}, {0, -1, "A"}, {1, 1, "C"}};
  for (const Case& c : cases) {
    FocusItem(Navigator().focused_group, c.from);
    ClearSpoken();
    MoveInGroup(c.delta);
    EXPECT_EQ(FocusedLabel(), c.expected) << c.from << " " << c.delta;
    EXPECT_EQ(SpokenTexts(), std::vector<std::string>{std::string(c.expected) + ", button"});
  }
  ShowAndSettle(listed, 1000);
  ASSERT_EQ(Navigator().groups.size(), 1u);
  // The ">" arrow is a fourth item in the same group.
  ASSERT_EQ(Navigator().groups[0].items.size(), 4u);
  FocusItem(0, 2);
  MoveInGroup(1);
  // Moving from Z forward does not reach the arrow.
  EXPECT_EQ(FocusedLabel(), "Z") << "stops before the arrows";
}

TEST_F(Moves, CyclingWrapsBothWays) {
  const uint32_t dialog = Screen("cTSWinDlg");
  std::vector<uint32_t> boxes;
  // Each box holds two buttons and forms its own group: three groups.
  for (int32_t i = 0; i < 3; ++i) {
    boxes.push_back(Win("cTSWin", dialog, "", {0, 100 * i, 300, 100 * i + 50}));
    Buttons(boxes.back(), {i == 0 ? "A1" : i == 1 ? "B1" : "C1", "x"}, 100 * i);
  }
  ShowAndSettle(dialog, 0);
  ASSERT_EQ(Navigator().groups.size(), 3u);
  FocusItem(2, 0);
  // Forward from the last group wraps to the first, and backward wraps to the last again.
  CycleGroup(1);
  EXPECT_EQ(Navigator().focused_group, 0);
  CycleGroup(-1);
  EXPECT_EQ(Navigator().focused_group, 2);
  // false goes to the group's first item, true to its last (index 1 of two).
  JumpToGroupEnd(false);
  EXPECT_EQ(Navigator().focused_item, 0);
  JumpToGroupEnd(true);
  EXPECT_EQ(Navigator().focused_item, 1);
}

TEST_F(Moves, GroupsAreFoundByTheirInitial) {
  // Development mode is on for this test; the failed letter search below is expected to log three
  // lines.
  host_.SetDevelopment(true);
  const uint32_t dialog = Screen("cTSWinDlg");
  // Game texts are in the game's code page: under Wine Windows-1252 is converted,
  // the native fake copies the bytes.
#ifdef _WIN32
  const char* names[] = {"Entries", "\xC9" "cran", "Music"};
#else
  // The same name as the Windows line above, in the UTF-8 bytes the native fake copies unchanged.
  const char* names[] = {"Entries", "\xC3\x89" "cran", "Music"};
#endif
  for (int32_t i = 0; i < 3; ++i) {
    const uint32_t box = Win("cTSWin", dialog, "", {0, 200 * i, 300, 200 * i + 150});
    Text(box, names[i], {0, 200 * i, 100, 200 * i + 10});
    Buttons(box, {"a", "b"}, 200 * i + 100);
  }
  ShowAndSettle(dialog, 0);
  ASSERT_EQ(Navigator().groups.size(), 3u);
  // The search starts after the focused group, here group 2, and wraps around.
  FocusItem(2, 1);
  JumpToGroupByLetter('e');
  EXPECT_EQ(Navigator().focused_group, 0);
  // From Entries, 'e' goes on to the next group whose initial is e, the accented one.
  JumpToGroupByLetter('e');
  EXPECT_EQ(Navigator().focused_group, 1) << "an accented capital E starts with e";
  JumpToGroupByLetter('m');
  EXPECT_EQ(Navigator().focused_group, 2);
  // From Music, 'm' wraps through the other groups and ends on Music itself.
  JumpToGroupByLetter('m');
  EXPECT_EQ(Navigator().focused_group, 2) << "the search ends on the focused group";
  ClearSpoken();
  LogCapture::Clear();
  JumpToGroupByLetter('q');
  // With no match the letter is spoken as a capital.
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"no group starting with Q"});
  int lines = 0;
  for (const std::string& line : LogCapture::Snapshot()) lines += line.rfind("group letter q: not '", 0) == 0;
  EXPECT_EQ(lines, 3);
}

TEST(GroupInitials, LatinOneLettersShareTheirBaseLetter) {
  struct Case {
    const char* text;
    char expected;
  } cases[] = {{"", 0},           {"Zoo", 'z'},         {"\xC3\x89", 'e'},  {"\xC3\xBF", 'y'},
               {"\xC3\x9F", 's'}, {"\xC3\x97", 0},      {"\xC3\xB7", 0},    {"\xC3", 0},
               {"\xE2\x82\xAC", 0}, {"\xC4\x80", 0},    {"\xC3\xA7", 'c'},  {"1st", '1'}};
  // Empty text gives 0; ASCII is lowercased ("Zoo" gives 'z') and a digit is kept. The two-byte
  // cases give a base letter or 0, and a lone lead byte or a longer sequence gives 0.
  for (const Case& c : cases) EXPECT_EQ(GroupInitial(c.text), c.expected) << c.text;
}

TEST_F(Moves, TheItemNearARectangleIsDescribedWithin40) {
  const uint32_t dialog = Screen("cTSWinDlg");
  const uint32_t box = Win("cTSWin", dialog, "", {0, 0, 600, 600});
  // Near spans 140 to 160. A rectangle from 60 to 100 ends 40 short of it; from 59 to 99, 41
  // short.
  Win("cTSWinBtn", box, "Near", {140, 0, 160, 20});
  Win("cTSWinBtn", box, "Far", {400, 0, 420, 20});
  // Wide, 121 across, overlaps the rectangle but does not count.
  Win("cTSWinBtn", box, "Wide", {100, 30, 221, 50});
  ShowAndSettle(dialog, 0);
  struct Case {
    int32_t left;
    const char* expected;
  } cases[] = {{60, "Near, button"}, {59, ""}};
  for (const Case& c : cases) {
    // The group name is written only on a match; otherwise it keeps "unchanged".
    std::string group = "unchanged";
    // The rectangle ends 40 (or 41) left of Near; Wide overlaps it but is too wide.
    EXPECT_EQ(DescribeItemNear(c.left, 0, c.left + 40, 20, group), c.expected) << c.left;
    EXPECT_EQ(group, *c.expected != 0 ? "buttons" : "unchanged");
  }
}

// ---- describing items ----

using Describe = NavigatorTest;

TEST_F(Describe, ButtonLinesSayKindStateAndNameOnce) {
  const uint32_t dialog = Screen("cTSWinDlg");
  const uint32_t check = Win("cTSWinBtn", dialog, "L");
  // Style 2 with selected set and enabled byte 0 reads as a checked, unavailable check box.
  w_.SetStyle(check, 2);
  w_.SetSelected(check, true);
  w_.SetEnabledByte(check, 0);
  const uint32_t named = Win("cTSWinBtn", dialog, "L");
  // A name equal to the label is said once; a different name, "More", is added after the kind.
  w_.SetName(named, "L");
  const uint32_t other = Win("cTSWinBtn", dialog, "L");
  w_.SetName(other, "More");
  const uint32_t tab = Win("cTSWinBtn", dialog, "L");
  w_.SetSelected(tab, true);
  struct Case {
    uint32_t window;
    ScreenItemKind kind;
    const char* label;
    const char* expected;
  } cases[] = {
      {check, kItemPlainControl, "L", "L, check box, checked, unavailable"},
      {named, kItemPlainControl, "L", "L, button"},
      {other, kItemPlainControl, "L", "L, button, More"},
      {tab, kItemPanelButton, "L", "L, tab, selected"},
      {tab, kItemPlainControl, "L", "L, button, selected"},
      {named, kItemPlainControl, "", "unlabeled button, L"},
  };
  // The same selected button reads "tab" as a panel button and "button" as a plain control; an
  // empty label gives "unlabeled button" followed by the name.
  for (const Case& c : cases) {
    ScreenItem item;
    item.window = c.window;
    item.kind = c.kind;
    item.label = c.label;
    EXPECT_EQ(DescribeItem(item), c.expected) << c.expected;
  }
}

// The percent is (motive + 100) / 2, truncated toward zero: -99 gives 1 / 2 = 0. INT_MAX gives
// 2147483747 / 2 = 1073741873, and INT_MIN gives -2147483548 / 2 = -1073741774. Neither sum fits
// in 32 bits.
TEST_F(Describe, NeedPercentagesAreHalvesTowardZeroWithoutOverflow) {
  struct Case {
    int32_t motive;
    const char* expected;
  } cases[] = {{-100, "Hunger, 0 percent"},
               {0, "Hunger, 50 percent"},
               {100, "Hunger, 100 percent"},
               {-99, "Hunger, 0 percent"},
               {INT_MIN, "Hunger, -1073741774 percent"},
               {INT_MAX, "Hunger, 1073741873 percent"}};
  for (const Case& c : cases) {
    Scripted().motive = c.motive;
    ScreenItem item;
    item.kind = kItemNeed;
    item.label = "Hunger";
    EXPECT_EQ(DescribeItem(item), c.expected) << c.motive;
  }
}

TEST_F(Describe, LotButtonsSayButtonAtTheFirstLineBreakOrTheirNumber) {
  const uint32_t screen = Screen("cWinNeighborhood");
  ScreenItem item;
  item.kind = kItemLotButton;
  item.window = Win("cWinLotBtn", screen);
  item.index = 11;
  Scripted().card = "Smith\r\nA house";
  // ", button" goes in before the first line break of the card text.
  EXPECT_EQ(DescribeItem(item), "Smith, button\r\nA house");
  Scripted().card = "Jones";  // cached per lot until the next screen change
  // The card stays cached for lot 11, so the new text is not read.
  EXPECT_EQ(DescribeItem(item), "Smith, button\r\nA house");
  ClearDescriptionCaches();
  Scripted().card.clear();
  item.index = 12;
  Scripted().lot_name = "Elm";
  // With the caches cleared and no card, the line is built from the number and the lot button's
  // name.
  EXPECT_EQ(DescribeItem(item), "House 12, Elm, button");
}

TEST_F(Describe, SkillsFamiliesAndMembers) {
  ScreenItem skill;
  skill.kind = kItemSkillEntry;
  skill.label = "Fetch";
  skill.index = 100;
  Scripted().skill_ok = true;
  Scripted().skill = 550;
  Scripted().promotion_need = 300;
  // 550 gives level 5 of 10. Index 100 gets no promotion part, while index 3 adds the promotion
  // need, 300 reading as 3.
  EXPECT_EQ(DescribeItem(skill), "Fetch, 5 of 10") << "a pet has no career";
  skill.index = 3;
  skill.label = "Cooking";
  EXPECT_EQ(DescribeItem(skill), "Cooking, 5 of 10, the next promotion needs 3");
  Scripted().skill_ok = false;
  // A failed skill read leaves only the label.
  EXPECT_EQ(DescribeItem(skill), "Cooking");

  const uint32_t screen = Screen("cWinPickFamily");
  ScreenItem family;
  family.kind = kItemFamily;
  family.window = Win("cPickFamilyItem", screen);
  Text(family.window, "Smith", {0, 0, 10, 10});
  Text(family.window, "$20,000", {20, 0, 30, 10});
  Scripted().family_name = "Smith";
  Scripted().member_ids = {1, 2, 3};
  Scripted().names = {{1, "Ann"}, {3, "Bob"}};
  // Three members are counted, but member 2 has no cached name.
  EXPECT_EQ(DescribeItem(family), "Smith, button. 3 members: Ann, Bob");
  Text(family.window, "4 friends", {40, 0, 50, 10});
  // The net worth and friends parts appear only once the item holds a third text.
  EXPECT_EQ(DescribeItem(family), "Smith, button. 3 members: Ann, Bob. net worth: $20,000. friends: 4 friends");
}

TEST_F(Describe, PetBreedsAreLookedUpAfterTheDigits) {
  struct Case {
    const char* skin;
    const char* expected;
  } cases[] = {{"c123cat_tabby", "tabby"}, {"c123cat_tabbyx", "tabbyx"}, {"cat_tabby", "tabby"},
               {"d9dog_lab", "Labrador retriever"}, {"cat_tabbybrown", "brown tabby"}, {"nounderscore", "nounderscore"}};
  // Leading letters and digits before the kind are skipped. An unknown breed word is returned as
  // it stands, a known one gets its full name, and a skin with no underscore is returned whole.
  for (const Case& c : cases) EXPECT_EQ(PetBreedName(c.skin), c.expected) << c.skin;
  EXPECT_EQ(BodyKindWord("mafat_casual"), kMsgHeavy);
  EXPECT_EQ(BodyKindWord("maskn_casual_fat"), kMsgThin);
  EXPECT_EQ(BodyKindWord("mafit"), kMsgFit);
  // The part after "ma" decides the body kind; "_fat" at any later place does not.
  EXPECT_EQ(BodyKindWord("ma_fat"), 0);
  EXPECT_EQ(OutfitLabel("mafit_red_dress"), "red dress");
}

TEST_F(Describe, BudgetRowsNameTheirColumns) {
  const uint32_t sheet = Screen("cTSWinDlg");
  const uint32_t heading = w_.NewBudgetRow(sheet, "Head1", "Head2", "", "");
  const uint32_t values = w_.NewBudgetRow(sheet, "$10", "-$5", "", "");
  const uint32_t filled = w_.NewBudgetRow(sheet, "$1", "$2", "Total: %s", "$3");
  struct Case {
    uint32_t row;
    const char* expected;
  } cases[] = {{heading, "Head1, Head2"}, {values, "Bills. Head1: $10. Head2: -$5"}, {filled, "Total: $3"}};
  for (const Case& c : cases) {
    ScreenItem item;
    item.kind = kItemBudgetRow;
    item.window = c.row;
    item.label = "Bills";
    EXPECT_EQ(DescribeItem(item), c.expected);
  }
  std::string line;
  AppendPart(line, "a");
  AppendPart(line, "");
  AppendPart(line, "b");
  // The first part gets a leading space, later ones ". ", and empty parts are skipped.
  EXPECT_EQ(line, " a. b");
}

TEST_F(Describe, SlidersCountFromTheirMinimumIn64Bits) {
  const uint32_t dialog = Screen("cTSWinDlg");
  ScreenItem item;
  item.kind = kItemSlider;
  item.label = "Volume";
  item.window = w_.NewSlider(dialog, -5, 5, 0);
  // The position is value minus minimum, out of maximum minus minimum: 0 - (-5) = 5 of 10.
  EXPECT_EQ(DescribeItem(item), "Volume, slider, 5 of 10");
  item.window = w_.NewSlider(dialog, INT_MIN, INT_MAX, INT_MAX);
  item.label.clear();
  // INT_MAX - INT_MIN = 4294967295, which fits only in 64 bits; an empty label reads "unnamed".
  EXPECT_EQ(DescribeItem(item), "unnamed, slider, 4294967295 of 4294967295");
}

// ---- the lot's lists, going back, and the focus questions ----

using LotLists = NavigatorTest;

TEST_F(LotLists, PagingOpensACategoryAndBackspaceReturnsToIt) {
  const uint32_t live = Screen("cDDDSimsView");
  Buttons(live, {"Alpha"});
  ShowAndSettle(live, 0);
  const int32_t kinds = GroupIndexOf(kGroupThingsByKind);
  ASSERT_GE(kinds, 0);
  EXPECT_EQ(FocusedItemWindow(), 0u) << "the mod's own items have no window";
  EXPECT_EQ(FocusedLotButtonNumber(), -1);

  ClearSpoken();
  Scripted().step_to = 2;
  // step_to 2 opens category 2; the focus goes to its first thing, and the group is announced.
  PageLotThings(1, 1);
  EXPECT_EQ(Scripted().selection, 2);
  EXPECT_EQ(FocusedLabel(), "thing 1");
  EXPECT_TRUE(FocusIsLotThing());
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"things by kind, 3 items. thing 1"});

  Scripted().back_to = 2;
  ClearSpoken();
  // back_to 2 puts the focus on the category the user left, after the selection returns to the
  // list.
  EXPECT_TRUE(GoBack());
  EXPECT_EQ(FocusedLabel(), "category 2") << "the category the user came from";
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"things by kind, 3 items. category 2"});

  // A category that stays empty through both attempts.
  Scripted().step_to = 9;
  ClearSpoken();
  PageLotThings(1, 1);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"no objects here"});
}

TEST_F(LotLists, GoingBackWithNothingToTakeBackDoesNothing) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  ShowAndSettle(dialog, 0);
  ClearSpoken();
  // A plain dialog has no selection to take back: false, nothing spoken, focus unchanged.
  EXPECT_FALSE(GoBack());
  EXPECT_TRUE(SpokenTexts().empty());
  EXPECT_EQ(FocusedItemWindow(), Navigator().groups[0].items[0].window);
  EXPECT_FALSE(FocusIsLotThing());
}

TEST_F(LotLists, DescribingASimNeedsALot) {
  const uint32_t dialog = Screen("cTSWinDlg");
  Buttons(dialog, {"OK"});
  ShowAndSettle(dialog, 0);
  ClearSpoken();
  // On a dialog there is no lot, so the sim is not described.
  DescribeFocusedSim();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"not on a lot"});
}

TEST_F(Changes, PieMenusAndCreditsHaveTheirOwnAnnouncements) {
  const uint32_t empty_pie = w_.NewPieMenu(w_.root(), {});
  w_.SetActive(empty_pie);
  TickAt(0);
  // The empty pie settles at the 1500 ms deadline with its own line.
  TickAt(1500);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"no interactions"});
  ClearSpoken();
  Scripted().credits = true;
  const uint32_t credits = Screen("cTSWinDlg");
  Buttons(credits, {"OK"});
  ShowAndSettle(credits, 2000);
  ASSERT_EQ(SpokenTexts().size(), 1u);
  // With credits scripted, the settled dialog's first line starts with "Credits. ".
  EXPECT_EQ(SpokenTexts()[0].rfind("Credits. ", 0), 0u) << SpokenTexts()[0];
}

}  // namespace nav_cases
