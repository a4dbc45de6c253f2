// Enter, value changes, the press follow-up and the details list over the fake
// window tree with the test clock; later subsystems scripted in the neighbour
// table. Included by the native and the Windows test programs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/key_filter.h"
#include "mod/core/key_handlers.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "mod/screens/model/window_walker.h"

namespace act_cases {

// The tests read these as the lines spoken since the last ClearSpoken, in order.
std::vector<std::string> SpokenTexts();
void ClearSpoken();

// The scripted later subsystems and what they were asked.
struct Script {
  // Each reporting hook appends "Name(argument)" here in call order, so a test can compare the
  // whole sequence.
  std::vector<std::string> calls;
  std::vector<ScreenItem> extra_items;  // added by the walk's panel reader
  // Returned for every widget. The personality test expects the steps to say "4 of 10".
  int32_t personality = 4;
  // Returned as the points left; 0 makes raising a value say "no points left".
  int32_t points_left = 0;
  // Reported as the travel screen of any window asked about.
  uint32_t travel_screen = 0;
  // Returned as the card text of any lot.
  std::string card;
  uint32_t filter_mask = 0;
  uint32_t lot_kinds = 0;
  // The filter tabs with their masks, given back for any travel screen.
  std::vector<LotTabPair> tabs;
  // Returned by read_job_hours as the job's start and end hours.
  int32_t job_start = 0;
  int32_t job_end = 0;
};
// One script shared by all tests. SetUp replaces it with a fresh one before the hooks are
// installed.
inline Script& Scripted() {
  static Script script;
  return script;
}

// Replaces entries of the neighbour table with stubs that read the script. RestoreScreenNeighbours
// in TearDown puts the real ones back.
inline void ScriptNeighbours() {
  ScreenNeighbours& n = Neighbours();
  // Claims a window only when an extra item was scripted for it: the first such item is added to
  // the walk and true is returned.
  n.read_people_panels = [](WindowWalk& walk, uint32_t window, bool&) {
    for (const ScreenItem& item : Scripted().extra_items) {
      if (item.window == window) {
        walk.items.push_back(item);
        return true;
      }
    }
    return false;
  };
  n.note_pie_menu_choice = [](const std::string& label) { Scripted().calls.push_back("NotePieMenuChoice(" + label + ")"); };
  n.hold_placement_for = [](uint32_t ms) { Scripted().calls.push_back("HoldPlacementFor(" + std::to_string(ms) + ")"); };
  n.note_travel_destination = [](const std::string& name) {
    Scripted().calls.push_back("NoteTravelDestination(" + name + ")");
  };
  n.personality_value = [](uint32_t) { return Scripted().personality; };
  n.step_personality = [](uint32_t, int32_t) {};  // no points: the value does not move
  n.personality_points_left = [] { return Scripted().points_left; };
  n.travel_screen_of = [](uint32_t) { return Scripted().travel_screen; };
  n.lot_card_text = [](uint32_t) { return Scripted().card; };
  n.travel_filter_mask = [](uint32_t) { return Scripted().filter_mask; };
  n.lot_button_kind_mask = [](uint32_t) { return Scripted().lot_kinds; };
  // Every lot counts as listed, so a map line names each lot whose kind matches.
  n.is_lot_listed = [](uint32_t, int32_t) { return true; };
  n.lot_buttons_left_to_right = [](uint32_t) { return Scripted().tabs; };
  // Only these Live.iff entries have text. Any other file, list or index yields an empty string,
  // which lets the tests check the empty case.
  n.game_string = [](const std::string& file, int32_t list, int32_t index) -> std::string {
    if (file != "Live.iff") return {};
    if (list == 136 && index == 7) return "Unemployed";
    if (list == 137 && index == 23) return "Work $Start to $End, the car at $CarTime; $Start $End $CarTime";
    if (list == 137 && index < 2) return "a game text";
    return {};
  };
  // Always succeeds, with whatever hours the script holds.
  n.read_job_hours = [](int32_t& start, int32_t& end) {
    start = Scripted().job_start;
    end = Scripted().job_end;
    return true;
  };
  // Makes the spoken hour visible in the text, including negative values.
  n.hour_text = [](int32_t hour) { return "h" + std::to_string(hour); };
}

// The tests' clock starts at this value; now_ counts the milliseconds added after it.
constexpr uint64_t kStart = 2000000;

class Activation : public ::testing::Test {
 protected:
  // The script is cleared before its hooks are installed, and the clock is set before
  // ResetUiState, so the new model starts at kStart.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    Scripted() = Script{};
    ScriptNeighbours();
    now_ = 0;
    SetClockForTests(kStart);
    ResetUiState();
    ClearSpoken();
  }
  // The clock override is removed only after the UI state and caches are cleared.
  void TearDown() override {
    ResetUiState();
    RestoreScreenNeighbours();
    ClearDescriptionCaches();
    ClearClockForTests();
    ClearSpoken();
  }

  // The game's deferred redraws fall due on the mod's clock.
  void Advance(uint64_t ms) {
    // The clock is moved before the reactions are applied, so a reaction due at the new time takes
    // effect on this step.
    now_ += ms;
    SetClockForTests(kStart + now_);
    w_.ApplyDueReactions();
  }
  // One UI tick after the time step, the same order as in the running game.
  void Tick(uint64_t ms) {
    Advance(ms);
    TickUi();
  }
  uint32_t Win(const char* cls, uint32_t parent, const char* text, FakeRect rect) {
    return PlacedWindow(w_, cls, parent, text, rect);
  }
  uint32_t Label(uint32_t parent, const char* words, FakeRect rect) { return TextLabel(w_, parent, words, rect); }
  // Tick(0) detects the new top window, and Tick(360) passes the 350 ms quiet time so the screen
  // settles. The announcement is then cleared, so the test hears only what it causes.
  void ShowAndSettle(uint32_t screen) {
    w_.SetActive(screen);
    Tick(0);
    Tick(360);
    ClearSpoken();
  }
  // Puts the focus on the item of the window; false when the model has none.
  bool FocusOn(uint32_t window) { return FocusWindowItem(window, &ClearSpoken); }
  // Every message sent to the window, as decimal strings, in the order sent.
  std::vector<std::string> Presses(uint32_t window) {
    std::vector<std::string> made;
    for (const FakePress& p : w_.presses()) {
      if (p.window == window) made.push_back(std::to_string(p.message));
    }
    return made;
  }

  // Declared before w_, so game_ is constructed first; members are built in declaration order and
  // w_ takes game_.
  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  uint64_t now_ = 0;
};

// Enter on a label speaks the label's line again. On a disabled button it says "unavailable",
// sends no press and leaves no press pending.
TEST_F(Activation, EnterOnALabelRepeatsItAndADisabledButtonIsNotPressed) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t label = Label(screen, "Welcome home", {10, 10, 200, 30});
  const uint32_t off = Win("cTSWinBtn", screen, "Later", {10, 40, 60, 60});
  w_.SetEnabledByte(off, 0);
  ShowAndSettle(screen);

  ASSERT_TRUE(FocusOn(label));
  AnnounceFocus(false);
  const std::vector<std::string> line = SpokenTexts();
  ASSERT_FALSE(line.empty());
  ClearSpoken();
  ActivateFocused();
  EXPECT_EQ(SpokenTexts(), line);

  ASSERT_TRUE(FocusOn(off));
  w_.ClearPresses();
  ActivateFocused();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"unavailable"});
  EXPECT_TRUE(w_.presses().empty());
  EXPECT_EQ(Navigator().pending_press.window, 0u);
}

// The game unchecks the first box 60 ms after its press, but the state is read at the 120 ms
// follow-up: nothing at 119 ms, "not checked" at 120 ms. A box that stays checked says nothing at
// 120 ms.
TEST_F(Activation, ACheckBoxTheGameUnchecksIsSaidAfterItsRedraw) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t box = Win("cTSWinCheck", screen, "Music", {10, 10, 100, 30});
  const uint32_t button = Win("cTSWinBtn", box, "", {0, 0, 20, 20});
  const uint32_t stays = Win("cTSWinCheck", screen, "Sound", {10, 40, 100, 60});
  const uint32_t stays_button = Win("cTSWinBtn", stays, "", {0, 0, 20, 20});
  w_.SetSelected(button, true);
  w_.SetSelected(stays_button, true);
  FakeReaction uncheck;
  uncheck.kind = FakeReaction::Kind::kToggleSelected;
  uncheck.delay_ms = 60;
  w_.React(button, uncheck);
  ShowAndSettle(screen);

  ASSERT_TRUE(FocusOn(box));
  ActivateFocused();
  EXPECT_FALSE(Presses(button).empty()) << "the box's first button is pressed";
  ClearSpoken();
  Tick(119);
  EXPECT_TRUE(SpokenTexts().empty());
  Tick(1);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"not checked"});

  // Moves the clock past the first press's follow-up before the second box is pressed.
  Tick(400);
  ASSERT_TRUE(FocusOn(stays));
  ActivateFocused();
  ClearSpoken();
  Tick(120);
  EXPECT_TRUE(SpokenTexts().empty());
}

// Asking the full slider for one step more is clamped by the game, and the value read back is
// spoken. The stepper presses only its plus button, and its new name is read at the 120 ms
// follow-up.
TEST_F(Activation, ASliderSaysTheValueReadBackAndAStepperItsNameLater) {
  w_.InstallSliderSetValue();
  w_.CheckRows();
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t slider = w_.NewSlider(screen, 0, 10, 10);
  w_.SetRect(slider, {10, 10, 200, 30});
  const uint32_t stepper = Win("cTSWin", screen, "", {10, 40, 200, 60});
  w_.SetName(stepper, "5 days");
  const uint32_t minus = Win("cTSWinBtn", screen, "", {210, 40, 230, 60});
  const uint32_t plus = Win("cTSWinBtn", screen, "", {240, 40, 260, 60});
  ScreenItem item;
  item.window = stepper;
  item.kind = kItemStepper;
  item.label = "Vacation";
  item.aux1 = minus;
  item.aux2 = plus;
  item.top = 40;
  Scripted().extra_items = {item};
  ShowAndSettle(screen);

  ASSERT_TRUE(FocusOn(slider));
  EXPECT_TRUE(ChangeFocusedValue(1));
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"10 of 10"}) << "the game clamps the request";

  ASSERT_TRUE(FocusOn(stepper));
  w_.ClearPresses();
  EXPECT_TRUE(ChangeFocusedValue(1));
  const std::vector<std::string> plus_messages = Presses(plus);
  ASSERT_FALSE(plus_messages.empty());
  EXPECT_EQ(plus_messages.back(), "25") << "the plus button is left after its press";
  EXPECT_TRUE(Presses(minus).empty());
  w_.SetName(stepper, "6 days");
  Tick(119);
  EXPECT_TRUE(SpokenTexts().empty());
  Tick(1);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"6 days"});
}

// step_personality is a no-op, so the value stays at 4. A raise with no points speaks only the
// lack of points, while a lower also speaks the value. The point count is read again on each
// change.
TEST_F(Activation, APersonalityWidgetWithNoPointsLeft) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t widget = Win("cTSWin", screen, "", {10, 10, 200, 30});
  ScreenItem item;
  item.window = widget;
  item.kind = kItemValuePicker;
  item.label = "Neat";
  Scripted().extra_items = {item};
  ShowAndSettle(screen);
  ASSERT_TRUE(FocusOn(widget));
  EXPECT_TRUE(ChangeFocusedValue(1));
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"no points left"});
  ClearSpoken();
  EXPECT_TRUE(ChangeFocusedValue(-1));
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"4 of 10, no points left"});
  Scripted().points_left = 3;
  ClearSpoken();
  ChangeFocusedValue(-1);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"4 of 10, 3 points left"});
}

// A queued action reports its label as the pie choice. A panel button under a cWinArch holds
// placement for 700 ms. A lot button on the travel screen reports the card's short name, "Smith
// house", cut at the first stop.
TEST_F(Activation, PressesTellTheLaterSubsystemsWhatWasChosen) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t action = Win("cTSWinBtn", screen, "", {10, 10, 50, 30});
  const uint32_t arch = Win("cWinArch", screen, "", {10, 40, 300, 80});
  const uint32_t tool = Win("cTSWinBtn", arch, "", {10, 40, 50, 60});
  const uint32_t lot = Win("cTSWinBtn", screen, "", {10, 90, 50, 110});
  ScreenItem queued{};
  queued.window = action;
  queued.kind = kItemQueuedAction;
  queued.label = "Eat";
  ScreenItem panel{};
  panel.window = tool;
  panel.kind = kItemPanelButton;
  panel.label = "Walls";
  panel.top = 40;
  ScreenItem lot_item{};
  lot_item.window = lot;
  lot_item.kind = kItemLotButton;
  lot_item.label = "Elm";
  lot_item.index = 7;
  lot_item.top = 90;
  Scripted().extra_items = {queued, panel, lot_item};
  Scripted().travel_screen = screen;
  Scripted().card = "Elm\r\nSmith house. 3 rooms";
  ShowAndSettle(screen);
  for (uint32_t window : {action, tool, lot}) {
    ASSERT_TRUE(FocusOn(window));
    ActivateFocused();
    EXPECT_FALSE(Presses(window).empty());
  }
  const std::vector<std::string> expected = {"NotePieMenuChoice(Eat)", "HoldPlacementFor(700)",
                                             "NoteTravelDestination(Smith house)"};
  EXPECT_EQ(Scripted().calls, expected);
}

// The press's follow-up notices that another label's text changed and speaks the new text.
TEST_F(Activation, APressThatChangesALabelSpeaksTheNewText) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t score = Label(screen, "Score 1", {10, 10, 200, 30});
  const uint32_t button = Win("cTSWinBtn", screen, "Add", {10, 40, 60, 60});
  ShowAndSettle(screen);
  ASSERT_TRUE(FocusOn(button));
  ActivateFocused();
  ClearSpoken();
  w_.SetName(score, "Score 2");
  Tick(120);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"Score 2"});
}

// In live view, Enter on the already selected mode tab leaves a press pending with panel_open set.
// When the game hides the panel by the 120 ms follow-up, the tab is pressed with message 7 exactly
// once more, "selected" is spoken, and the hold-off runs to 1000 ms from now.
TEST_F(Activation, TheSelectedModeTabThatHidesThePanelIsPressedAgainAndHoldsTheFocus) {
  const uint32_t live = w_.NewWindow("cDDDSimsView", w_.root());
  const FakeWindows::ViewControl view = w_.NewViewControl(live, "12:00");
  const uint32_t people = w_.NewControlPanel(live, "cWinPeople");
  const uint32_t tab = view.modes[1];
  w_.SetText(tab, "Buy");
  w_.SetStyle(tab, 1);
  w_.SetSelected(tab, true);
  ShowAndSettle(live);
  ASSERT_TRUE(FocusOn(tab));
  w_.ClearPresses();
  ActivateFocused();
  ASSERT_TRUE(Navigator().pending_press.panel_open);
  w_.SetShown(people, false);  // the game closes the panel the tab belongs to
  w_.SetShown(WindowParent(people), false);
  w_.ClearPresses();
  ClearSpoken();
  Tick(120);
  const std::vector<std::string> again = Presses(tab);
  EXPECT_EQ(std::count(again.begin(), again.end(), "7"), 1) << ::testing::PrintToString(again);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"selected"});
  EXPECT_EQ(Navigator().hold_off_until, kStart + now_ + 1000);

  // A group that turns up within the second does not take the focus.
  const uint32_t panel = Win("cTSWin", live, "", {300, 300, 500, 400});
  Win("cTSWinBtn", panel, "One", {310, 320, 360, 340});
  Tick(300);
  Tick(300);
  ASSERT_GE(Navigator().focused_group, 0);
  EXPECT_NE(Navigator().groups[static_cast<size_t>(Navigator().focused_group)].key, panel);
}

// ---- the details list ----

TEST_F(Activation, DetailsEndWithThePositionAndRepeatNothing) {
  // Seven identical buttons: the details of the third end with "3 of 7" and the group name. Only
  // two lines come back, because the tooltip would repeat the label.
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  ScreenGroup group;
  group.key = screen;
  for (int i = 0; i < 7; ++i) {
    ScreenItem item;
    item.window = Win("cTSWinBtn", screen, "Save", {10 + 60 * i, 10, 60 + 60 * i, 30});
    item.kind = kItemPanelButton;
    item.label = "Save";
    group.items.push_back(item);
  }
  const std::vector<std::string> lines = DescribeListItem(group.items[2], group, 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "3 of 7, " + GroupName(group));
  EXPECT_EQ(lines.size(), 2u) << "the tooltip is already in the line: " << ::testing::PrintToString(lines);

  // A lot thing's window is the group key itself, so its details are just its label and its
  // position.
  ScreenItem thing;
  thing.window = kGroupThingsByKind;
  thing.kind = kItemLotThing;
  thing.label = "chair";
  thing.index = 4;
  ScreenGroup things;
  things.key = kGroupThingsByKind;
  things.items = {thing};
  const std::vector<std::string> thing_lines = DescribeListItem(thing, things, 0);
  ASSERT_EQ(thing_lines.size(), 2u);
  EXPECT_EQ(thing_lines[0], "chair");
  EXPECT_EQ(thing_lines[1], "1 of 1, " + GroupName(things));
}

// With hours 0 and 0, the car time is h23: one hour before 0 wraps to 23. With start -25 the start
// hour is shown raw as h-25, while the car time wraps to h22. Each placeholder is replaced only at
// its first use, so the trailing "$Start $End $CarTime" stays. Index 2 has no game text, so the
// list is empty.
TEST_F(Activation, JobTextsFillTheirHoursOnceAndTheCarComesAnHourBefore) {
  const uint32_t panel = w_.NewWindow("cTSWin", w_.root());
  ScreenItem job;
  job.window = Label(panel, "Cook", {});
  job.kind = kItemJobEntry;
  job.index = 0;
  const std::vector<std::string> lines = ItemDetails(job);
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "Work h0 to h0, the car at h23; $Start $End $CarTime");
  Scripted().job_start = -25;  // whatever the game says, the hour stays in 0..23
  EXPECT_EQ(ItemDetails(job)[0], "Work h-25 to h0, the car at h22; $Start $End $CarTime");
  job.index = 2;
  EXPECT_TRUE(ItemDetails(job).empty());
}

// With lot kinds 1 no lot is marked for the tab's mask 4; with kinds 5, Elm is. A window that is
// not among the tabs gets an empty line.
TEST_F(Activation, AFilterTabSaysWhichLotsTheMapMarks) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t tab = Win("cTSWinBtn", screen, "", {});
  const uint32_t lot = w_.NewLotButton(screen, 5, "Elm", 1);
  (void)lot;
  Scripted().travel_screen = screen;
  Scripted().tabs = {LotTabPair{tab, 4}};
  Scripted().card = "Elm";
  Scripted().filter_mask = 4;
  Scripted().lot_kinds = 1;
  EXPECT_EQ(DescribeTabButton(screen, tab), "no place of this kind on the map");
  Scripted().lot_kinds = 5;
  EXPECT_EQ(DescribeTabButton(screen, tab), "marked on the map: Elm");
  EXPECT_EQ(DescribeTabButton(screen, lot), "") << "not a filter tab";
}

// An empty second line and the ": empty" case keep the first line. Otherwise the second line is
// used, cut at its first stop if it has one.
TEST_F(Activation, ALotsShortName) {
  struct Case {
    const char* card;
    const char* name;
  } cases[] = {
      {"Elm\r\n\r\n", "Elm"},
      {"Elm\r\nSmith house. 3 rooms", "Smith house"},
      {"Elm", "Elm"},
      {"Elm\r\n: empty", "Elm"},
      {"Elm\r\nOak lane", "Oak lane"},
  };
  // Each case gets a new lot index, so a cached text from an earlier case is not reused.
  int32_t index = 100;
  for (const Case& c : cases) {
    Scripted().card = c.card;
    ScreenItem item;
    item.window = w_.NewWindow("cWinLotBtn", w_.root());
    item.kind = kItemLotButton;
    item.index = index++;  // lot texts are cached per lot
    EXPECT_EQ(LotShortName(item), c.name) << ::testing::PrintToString(std::string(c.card));
  }
}

// ---- keys end to end: the core's routing and the default handlers ----

constexpr uint32_t kWmKeyDown = 0x0100;
// The standard Windows key and character message numbers.
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr uint32_t kWmChar = 0x0102;
constexpr uint32_t kWmSysKeyDown = 0x0104;
constexpr uint32_t kWmSysKeyUp = 0x0105;
constexpr uint32_t kWmSysChar = 0x0106;
// Test messages carry their own modifier state (bit 25).
constexpr intptr_t kOwnModifiers = 1 << 25;

// A small untitled dialog: its question and three buttons in a row.
struct SaveDialog {
  // Window ids filled in by MakeDialog; 0 until then.
  uint32_t dialog = 0;
  uint32_t yes = 0;
  uint32_t no = 0;
  uint32_t cancel = 0;
};

// Runs keys through the core's real routing and the default handlers, not the scripted hooks.
class KeysEndToEnd : public Activation {
 protected:
  void SetUp() override {
    Activation::SetUp();
    // Undoes the script installed by the base SetUp, so the real neighbours take part.
    RestoreScreenNeighbours();
    RestoreKeyHandlers();
    ResetKeyboardState();
  }
  void TearDown() override {
    ResetKeyboardState();
    Activation::TearDown();
  }
  // The dialog has a question label above three buttons in one row and no title, so its focus is
  // not saved between visits.
  SaveDialog MakeDialog() {
    SaveDialog d;
    d.dialog = w_.NewWindow("cTSWinDlg", w_.root());
    Label(d.dialog, "Save changes?", {10, 0, 200, 10});
    d.yes = Win("cTSWinBtn", d.dialog, "Yes", {10, 200, 60, 220});
    d.no = Win("cTSWinBtn", d.dialog, "No", {70, 200, 120, 220});
    d.cancel = Win("cTSWinBtn", d.dialog, "Cancel", {130, 200, 180, 220});
    return d;
  }
  // The game's sequence for a press at the control's centre.
  std::vector<FakePress> PressAtCentre(uint32_t window) {
    // The centre of a 50 by 20 button: (60 - 10) / 2 = 25 and (220 - 200) / 2 = 10.
    const int32_t x = 25;
    const int32_t y = 10;
    return {{window, 24, x, y, 0}, {window, 7, x, y, 16}, {window, 11, x, y, 0}};
  }
};

// True when the dispatch consumed the message. The modifier flag makes the message carry its own
// modifier state.
inline bool Route(uint32_t message, uintptr_t word) {
  return DispatchRoutedMessage(RouteMessage(message), word, kOwnModifiers);
}

// Down (0x28) moves from Yes to No, and Enter presses No at its centre. Alt on its own is not
// consumed. Alt with S is consumed on its key-down and character messages but not on its key-up,
// and it speaks the group whose first item is the question.
TEST_F(KeysEndToEnd, DownMovesEnterPressesAndAltWithALetterFindsTheGroup) {
  const SaveDialog d = MakeDialog();
  ShowAndSettle(d.dialog);
  EXPECT_TRUE(Route(kWmKeyDown, 0x28));
  EXPECT_TRUE(Route(kWmKeyUp, 0x28));
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"No, button"});

  w_.ClearPresses();
  EXPECT_TRUE(Route(kWmKeyDown, 0x0D));
  EXPECT_TRUE(Route(kWmChar, 0x0D));
  EXPECT_TRUE(Route(kWmKeyUp, 0x0D));
  EXPECT_EQ(w_.presses(), PressAtCentre(d.no));

  ClearSpoken();
  EXPECT_FALSE(Route(kWmKeyDown, 0x12));
  EXPECT_TRUE(Route(kWmSysKeyDown, 'S'));
  EXPECT_TRUE(Route(kWmSysChar, 's'));
  EXPECT_FALSE(Route(kWmSysKeyUp, 'S'));
  const std::vector<std::string> spoken = SpokenTexts();
  ASSERT_FALSE(spoken.empty());
  EXPECT_EQ(spoken[0].rfind("Save changes?, 3 items", 0), 0u) << spoken[0];
}

// The windows changed since the model was last read: each handler reads them again
// before it acts, so the key works on what the game shows now.
TEST_F(KeysEndToEnd, AKeyAfterTheWindowsChangedActsOnWhatTheGameShowsNow) {
  w_.InstallSliderSetValue();
  w_.CheckRows();
  struct Case {
    const char* name;
    uint32_t vk;
    bool slider;             // the new screen's first item is a slider at 5 of 10
    std::string last_line;   // the handler's own line, after the screen's
    bool presses_first = false;
  } cases[] = {
      {"Right raises the slider", 0x27, true, "6 of 10"},
      {"Left lowers the slider", 0x25, true, "4 of 10"},
      {"Down moves on", 0x28, false, "Drop, button"},
      {"End goes to the last item", 0x23, false, "Undo, button"},
      {"Home goes to the first item", 0x24, false, "Keep, button"},
      {"Enter presses the first button", 0x0D, false, "", true},
  };
  // Each case settles a fresh dialog and then makes another the top window. Thirty milliseconds is
  // inside the quiet time, so the change is still pending when the key arrives, and the handler
  // must settle it first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowAndSettle(MakeDialog().dialog);
    // The next screen is up and the tick has seen it; the key comes before it settles.
    const uint32_t next = w_.NewWindow("cTSWinDlg", w_.root());
    if (c.slider) w_.SetRect(w_.NewSlider(next, 0, 10, 5), {10, 10, 200, 30});
    const uint32_t keep = Win("cTSWinBtn", next, "Keep", {10, 200, 60, 220});
    Win("cTSWinBtn", next, "Drop", {70, 200, 120, 220});
    Win("cTSWinBtn", next, "Undo", {130, 200, 180, 220});
    w_.SetActive(next);
    Tick(30);
    ASSERT_TRUE(Navigator().change_pending);
    ClearSpoken();
    w_.ClearPresses();
    EXPECT_TRUE(Route(kWmKeyDown, c.vk));
    EXPECT_FALSE(Navigator().change_pending);
    const std::vector<std::string> spoken = SpokenTexts();
    ASSERT_FALSE(spoken.empty());
    if (!c.last_line.empty()) {
      EXPECT_EQ(spoken.back(), c.last_line);
    }
    // Only the Enter case presses the new dialog's first button.
    EXPECT_EQ(Presses(keep).empty(), !c.presses_first);
    Route(kWmKeyUp, c.vk);
  }

  // Within one screen: a label the game changed is read again by R.
  const SaveDialog d = MakeDialog();
  ShowAndSettle(d.dialog);
  ASSERT_TRUE(FocusOn(d.no));
  w_.SetText(d.no, "Not now");
  EXPECT_TRUE(Route(kWmKeyDown, 'R'));
  EXPECT_TRUE(Route(kWmChar, 'r'));
  const std::vector<std::string> spoken = SpokenTexts();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_NE(spoken[0].find("Not now, button"), std::string::npos) << spoken[0];
}

}  // namespace act_cases
