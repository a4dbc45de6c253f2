// The screen readers over the fake window tree. Included by one native test program
// (fake address space, fake guard, under the sanitizers) and by one Windows test
// program (real pages below 4 GiB, the real exception guard).
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/screens/windows/dialog_widgets.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/live/pie_menus.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/travel/travel_screens.h"

namespace screens_cases {

// Formats a 32-bit game address the way the host's "%p" prints it. The result is platform-defined,
// so expected log lines are built through this instead of as fixed text. The address is widened
// through uintptr_t before it becomes a pointer.
inline std::string PointerText(uint32_t address) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", reinterpret_cast<void*>(static_cast<uintptr_t>(address)));
  return text;
}

// Each test gets a fresh fake game and a window kit built on it. game_ is declared before w_, so
// it already exists when w_ is constructed from it. SetUp clears the captured log, so each test's
// snapshot holds only its own lines. TearDown puts back the neighbour hooks that some tests
// replace.
class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    LogCapture::Clear();
  }
  void TearDown() override { RestoreScreenNeighbours(); }

  // With the default parent of 0 the window hangs under nothing. Screen instead hangs it straight
  // under the root, which is the level TopWindow reports.
  uint32_t Window(const char* cls, uint32_t parent = 0) { return w_.NewWindow(cls, parent); }
  uint32_t Screen(const char* cls) { return w_.NewWindow(cls, w_.root()); }
  // Builds the record the kit logs for each message sent to a window, so whole sequences can be
  // compared with one EXPECT_EQ.
  FakePress Press(uint32_t window, uint32_t message, int32_t x, int32_t y, int32_t flags) const {
    return FakePress{window, message, x, y, flags};
  }

  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
};

// ---- children and the current screen ----

using Children = ScreensTest;

// Counts above 4000 empty the list outright, while 4000 itself still gives all three. A count
// below the list's length cuts the walk short, as in "count 2" giving the first two. Once the list
// loops, the count alone ends the walk, so windows repeat, as in 0,1,2,1,2. In the null-node loop
// only three windows exist, yet the walk still ends: the count bounds nodes stepped through, not
// windows returned.
TEST_F(Children, ADamagedListNeverLoopsAndItsCountBoundsTheWalk) {
  struct Case {
    const char* name;
    std::function<void(uint32_t parent, const std::vector<uint32_t>& kids)> damage;
    std::vector<size_t> expected;  // indexes into the three children
  } cases[] = {
      {"intact", [](uint32_t, const std::vector<uint32_t>&) {}, {0, 1, 2}},
      {"count 4001", [this](uint32_t p, const std::vector<uint32_t>&) { w_.SetChildCount(p, 4001); }, {}},
      {"count 4000", [this](uint32_t p, const std::vector<uint32_t>&) { w_.SetChildCount(p, 4000); }, {0, 1, 2}},
      {"count 0", [this](uint32_t p, const std::vector<uint32_t>&) { w_.SetChildCount(p, 0); }, {}},
      {"count 2", [this](uint32_t p, const std::vector<uint32_t>&) { w_.SetChildCount(p, 2); }, {0, 1}},
      {"loop to the 2nd node, count 5",
       [this](uint32_t p, const std::vector<uint32_t>&) {
         // Points the list's last node back at the node with index 1, so a walk runs 0,1,2,1,2,...
         // until something stops it.
         w_.LoopChildList(p, 1);
         w_.SetChildCount(p, 5);
       },
       {0, 1, 2, 1, 2}},
      {"a loop of nodes without windows, count 5",
       [this](uint32_t p, const std::vector<uint32_t>&) {
         // Adds a fourth node with no window, and the loop is closed onto that node itself, so
         // past the three windows the walk only meets empty nodes.
         w_.AddNullChildNode(p);
         w_.LoopChildList(p, 3);
         w_.SetChildCount(p, 5);
       },
       {0, 1, 2}},
      {"no sentinel", [this](uint32_t p, const std::vector<uint32_t>&) { w_.SetU32(p, 56, 0); }, {}},
      {"unreadable sentinel",
       [this](uint32_t p, const std::vector<uint32_t>&) { w_.SetU32(p, 56, w_.UnreadableAddress()); },
       {}},
  };
  // Each case builds a fresh parent with three children of different classes, so damage done by
  // one case can't reach the next.
  for (const Case& c : cases) {
    const uint32_t parent = Window("cTSWin");
    const std::vector<uint32_t> kids{Window("cTSWinBtn", parent), Window("cTSWinText", parent),
                                     Window("cTSWin", parent)};
    c.damage(parent, kids);
    std::vector<uint32_t> expected;
    // Children's addresses exist only after they are built, so the case's indexes are turned into
    // addresses here.
    for (size_t i : c.expected) expected.push_back(kids[i]);
    EXPECT_EQ(WindowChildren(parent), expected) << c.name;
  }
  // A null parent and an unreadable one both read as having no children rather than failing.
  EXPECT_TRUE(WindowChildren(0).empty());
  EXPECT_TRUE(WindowChildren(w_.UnreadableAddress()).empty());
}

// Outside any TreeWalk, 2500 children come back in full. While any walk is alive, list nodes are
// drawn from one budget that stops at 2000. Each walk also keeps its own set of windows it has
// met.
TEST_F(Children, WalksMeetEachWindowOnceAndShareOneBudgetOfListNodes) {
  const uint32_t parent = Window("cTSWin");
  std::vector<uint32_t> kids;
  for (int i = 0; i < 2500; ++i) kids.push_back(Window("cTSWinBtn", parent));
  EXPECT_EQ(WindowChildren(parent).size(), 2500u) << "outside walks only the list's own bounds hold";
  {
    TreeWalk outer;
    EXPECT_TRUE(EnterWindow(outer, kids[0]));
    // The same window is refused the second time within one walk, and 0 is refused always.
    EXPECT_FALSE(EnterWindow(outer, kids[0]));
    EXPECT_FALSE(EnterWindow(outer, 0));
    {
      TreeWalk inner;
      EXPECT_TRUE(EnterWindow(inner, kids[0])) << "a walk inside another meets windows of its own";
      // The inner walk spends the shared budget: 2000 of the 2500 come back and WalkStopped turns
      // true.
      EXPECT_EQ(WindowChildren(parent), std::vector<uint32_t>(kids.begin(), kids.begin() + 2000));
      EXPECT_TRUE(WalkStopped());
    }
    // Ending the inner walk leaves the outer walk's set untouched, so kids[0] is still refused
    // there while kids[1] is new.
    EXPECT_FALSE(EnterWindow(outer, kids[0]));
    EXPECT_TRUE(EnterWindow(outer, kids[1]));
    // The budget the inner walk used up stays spent for the outer walk, which is still running, so
    // the next listing is empty.
    EXPECT_TRUE(WindowChildren(parent).empty()) << "the budget holds for every walk under way";
  }
  // Once every walk has ended, listings are bounded only by the list again.
  EXPECT_EQ(WindowChildren(parent).size(), 2500u);
  {
    TreeWalk fresh;
    // A new walk clears the stopped flag and starts with an empty set.
    EXPECT_FALSE(WalkStopped());
    EXPECT_TRUE(EnterWindow(fresh, kids[0])) << "a new walk starts with no window met";
  }
  // Neither a spent budget nor a refused window is logged.
  EXPECT_TRUE(LogCapture::Snapshot().empty());
  // Nested deeper than the pool of sets: the innermost enters every window, once logged.
  {
    // With five walks alive, the fourth (d) still refuses a repeat, while the fifth (e) accepts
    // kids[0] twice. The pool therefore holds sets for four nested walks, and deeper walks enter
    // every window.
    TreeWalk a, b, c, d, e;
    EXPECT_TRUE(EnterWindow(d, kids[0]));
    EXPECT_FALSE(EnterWindow(d, kids[0]));
    EXPECT_TRUE(EnterWindow(e, kids[0]));
    EXPECT_TRUE(EnterWindow(e, kids[0]));
  }
  { TreeWalk a, b, c, d, e; }
  EXPECT_EQ(LogCapture::Snapshot(),
            std::vector<std::string>{"window walk: walks nested 5 deep, the innermost without a visited set"});
}

// A node with no window is stepped over, and the windows after it are still returned in order.
TEST_F(Children, ANodeWithoutAWindowIsSkippedAndTheWalkGoesOn) {
  const uint32_t parent = Window("cTSWin");
  const uint32_t first = Window("cTSWinBtn", parent);
  w_.AddNullChildNode(parent);
  const uint32_t last = Window("cTSWinBtn", parent);
  EXPECT_EQ(WindowChildren(parent), (std::vector<uint32_t>{first, last}));
}

// A freed window still appears in its parent's child list, but every reader gives the neutral
// value for it. The click is refused, and none of this sends a message or writes a log line.
TEST_F(Children, AFreedWindowReadsAsNeutralAndIsNeverPressed) {
  const uint32_t parent = Window("cTSWin");
  const uint32_t freed = w_.NewFreedWindow("cTSWinBtn", parent);
  EXPECT_EQ(WindowChildren(parent), std::vector<uint32_t>{freed});
  const GameRect rect = WindowRect(freed);
  EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
  EXPECT_EQ(WindowParent(freed), 0u);
  EXPECT_EQ(WindowName(freed), "");
  EXPECT_EQ(WindowText(freed), "");
  EXPECT_FALSE(WindowVisible(freed));
  EXPECT_FALSE(ControlEnabled(freed));
  EXPECT_TRUE(WindowChildren(freed).empty());
  EXPECT_FALSE(ClickWindow(freed));
  EXPECT_TRUE(w_.presses().empty());
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

using CurrentScreen = ScreensTest;

// TopWindow climbs from the active window and returns the ancestor just under the root. With no
// active window, or one it can't use, it gives the root itself.
TEST_F(CurrentScreen, TopWindowIsTheActiveWindowsAncestorBelowTheRoot) {
  struct Case {
    const char* name;
    std::function<uint32_t()> build;  // sets the active window, returns the expected screen
  } cases[] = {
      {"no active window", [this] { return w_.root(); }},
      {"active below the root",
       [this] {
         const uint32_t dialog = Screen("cTSWin");
         w_.SetActive(dialog);
         return dialog;
       }},
      {"active three levels below",
       [this] {
         const uint32_t screen = Screen("cDDDSimsView");
         const uint32_t middle = Window("cTSWin", screen);
         w_.SetActive(Window("cTSWinBtn", middle));
         return screen;
       }},
      {"40 nested windows without the root",
       [this] {
         // Builds a chain of 40 windows, none of which reaches the root. The climb stops 32 steps
         // above the active chain[39], at chain[39 - 32] = chain[7].
         std::vector<uint32_t> chain{Window("cTSWin")};
         for (int i = 1; i < 40; ++i) chain.push_back(Window("cTSWin", chain.back()));
         w_.SetActive(chain.back());
         return chain[39 - 32];
       }},
      {"a parent that is no cTSWin",
       [this] {
         // The climb stops at the last cTSWin-class ancestor, here dialog, because its parent is
         // of another class.
         const uint32_t outside = w_.NewWindowOf(w_.Class("cOtherThing", {}), w_.root());
         const uint32_t dialog = Window("cTSWin", outside);
         w_.SetActive(Window("cTSWinBtn", dialog));
         return dialog;
       }},
      {"active not a cTSWin",
       [this] {
         // The active window's own class decides first: a non-cTSWin active window gives the root
         // even though its parent is a screen.
         w_.SetActive(w_.NewWindowOf(w_.Class("cNotAWindow", {}), Screen("cTSWin")));
         return w_.root();
       }},
      {"active unreadable",
       [this] {
         w_.SetActive(w_.UnreadableAddress());
         return w_.root();
       }},
      {"a parent chain looping below the root ends before its first repeat",
       [this] {
         const uint32_t screen = Screen("cTSWin");
         const uint32_t middle = Window("cTSWin", screen);
         const uint32_t button = Window("cTSWinBtn", middle);
         // Makes the chain button -> middle -> screen -> button. The climb returns screen, the
         // last window before one it has already met.
         w_.SetParent(screen, button);
         w_.SetActive(button);
         return screen;
       }},
  };
  for (const Case& c : cases) {
    // Clears the active window before each case, so one case's choice can't decide the next.
    w_.SetActive(0);
    const uint32_t expected = c.build();
    EXPECT_EQ(TopWindow(), expected) << c.name;
  }
}

// Zeroing this global makes the manager, active window, root and top window all read 0. Each
// reader therefore looks it up again on every call rather than keeping an earlier value.
TEST_F(CurrentScreen, TheManagerIsReadAfreshOnEveryCall) {
  const uint32_t screen = Screen("cTSWin");
  w_.SetActive(screen);
  EXPECT_EQ(WindowManager(), w_.manager());
  EXPECT_EQ(ActiveWindow(), screen);
  EXPECT_EQ(RootWindow(), w_.root());
  game_.SetGlobal(0xA7F484, 0);
  EXPECT_EQ(WindowManager(), 0u);
  EXPECT_EQ(ActiveWindow(), 0u);
  EXPECT_EQ(RootWindow(), 0u);
  EXPECT_EQ(TopWindow(), 0u);
}

// ---- widget messages ----

using WidgetMessages = ScreensTest;

// The record is four little-endian 32-bit fields in argument order. So -3 becomes FD FF FF FF, and
// 0x01020304 becomes 04 03 02 01.
TEST_F(WidgetMessages, TheRecordIsSixteenBytesByOffset) {
  const WidgetMessage m = MakeWidgetMessage(7, -3, 0x01020304, 16);
  const uint8_t expected[16] = {7, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 16, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(m.bytes, m.bytes + 16), std::vector<uint8_t>(expected, expected + 16));
}

// A click sends messages 24, 7 (flags 16) and 11 at the rect's half width and half height. The
// halves are worked in 64 bits and truncated toward zero. For example, 110 - 100 = 10 gives 5, and
// 207 - 200 = 7 gives 3. A reversed width of 93 - 100 = -7 gives -3. The full span of 2^32 - 1
// gives INT32_MAX, and its reverse gives -INT32_MAX.
TEST_F(WidgetMessages, SequencesAimAtTheCentreInSixtyFourBits) {
  struct Case {
    FakeRect rect;
    int32_t x;
    int32_t y;
  } cases[] = {
      {{100, 200, 110, 207}, 5, 3},
      {{100, 200, 93, 207}, -3, 3},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, INT32_MAX},
      {{INT32_MAX, 0, INT32_MIN, -1}, -INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    const uint32_t button = Window("cTSWinBtn", w_.root());
    w_.SetRect(button, c.rect);
    w_.ClearPresses();
    EXPECT_TRUE(ClickWindow(button));
    EXPECT_EQ(w_.presses(), (std::vector<FakePress>{Press(button, 24, c.x, c.y, 0), Press(button, 7, c.x, c.y, 16),
                                                    Press(button, 11, c.x, c.y, 0)}))
        << c.rect.left << " " << c.rect.right;
  }
  // Hovering sends 24 then 13, and a mouse exit sends 25, both at the centre (5, 3). A hovered
  // click sends 24, 13, 7, 11 at the point it is given, even when that point lies outside the
  // rect, like (2, -4).
  const uint32_t button = Window("cTSWinBtn", w_.root());
  w_.SetRect(button, {0, 0, 10, 7});
  w_.ClearPresses();
  EXPECT_TRUE(HoverWindow(button));
  EXPECT_TRUE(SendMouseExit(button));
  EXPECT_TRUE(ClickWindowHovered(button, 2, -4));
  EXPECT_EQ(w_.presses(),
            (std::vector<FakePress>{Press(button, 24, 5, 3, 0), Press(button, 13, 5, 3, 0), Press(button, 25, 5, 3, 0),
                                    Press(button, 24, 2, -4, 0), Press(button, 13, 2, -4, 0),
                                    Press(button, 7, 2, -4, 16), Press(button, 11, 2, -4, 0)}));
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

// A message is sent only when both the window's table and the handler it names lie inside the game
// image.
TEST_F(WidgetMessages, AHandlerOrTableOutsideTheImageIsNeverCalled) {
  int outside_calls = 0;
  // Heap memory, so this stub's address is outside the image and counts how often anything jumps
  // to it.
  const uint32_t outside_function = game_.Alloc(16);  // heap: not the image
  game_.OnCall(outside_function, [&](const GameCall&) -> uint32_t {
    ++outside_calls;
    return 0;
  });
  // A class whose handler slot points outside the image.
  const FakeClass stray = w_.Class("cStrayHandler");
  game_.SetSlot(stray, 0, outside_function);
  const uint32_t stray_window = w_.NewWindowOf(stray, w_.root());
  // A window whose table is a copy on the heap, its handler the kit's own.
  const uint32_t heap_table = game_.Alloc(16);
  game_.WriteU32(heap_table, w_.handler());
  const uint32_t heap_window = Window("cTSWinBtn", w_.root());
  // Swaps the window's first word for a heap copy of its table. The handler in it is genuine, but
  // the table itself is now outside the image.
  game_.WriteU32(heap_window, heap_table);

  for (uint32_t window : {stray_window, heap_window}) {
    EXPECT_FALSE(SendWidgetMessage(window, 7, 1, 1, 16));
    EXPECT_FALSE(ClickWindow(window));
  }
  // Both windows are refused before any call: the stub never runs, no message is recorded and
  // nothing is logged.
  EXPECT_EQ(outside_calls, 0);
  EXPECT_TRUE(w_.presses().empty());
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

// A fault inside message 7 ends the click there: 24 and 7 are recorded, 11 is never sent, and
// exactly one line names the message and the window.
TEST_F(WidgetMessages, AFaultingHandlerStopsTheSequenceWithOneLine) {
  const uint32_t button = Window("cTSWinBtn", w_.root());
  w_.SetRect(button, {0, 0, 10, 7});
  FakeReaction fault;
  fault.message = 7;
  fault.kind = FakeReaction::Kind::kFault;
  w_.React(button, fault);
  EXPECT_FALSE(ClickWindow(button));
  EXPECT_EQ(w_.presses(), (std::vector<FakePress>{Press(button, 24, 5, 3, 0), Press(button, 7, 5, 3, 16)}));
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"widget message 7 crashed on " + PointerText(button)});
}

// The text and activation changes are seen at once after the click. The selection toggle shows
// only once the fake clock reaches its 100 ms delay, so a read taken straight after a click can
// still see the old state.
TEST_F(WidgetMessages, ReactionsWaitForTheClockAsTheGameRedrawsLater) {
  const uint32_t button = Window("cTSWinBtn", w_.root());
  const uint32_t other = Window("cTSWin", w_.root());
  FakeReaction toggle;
  toggle.kind = FakeReaction::Kind::kToggleSelected;
  toggle.delay_ms = 100;
  FakeReaction text;
  text.kind = FakeReaction::Kind::kSetText;
  text.text = "a caption longer than fifteen";
  FakeReaction activate;
  activate.message = 11;
  activate.kind = FakeReaction::Kind::kActivate;
  activate.other = other;
  w_.React(button, toggle);
  w_.React(button, text);
  w_.React(button, activate);
  // ASSERT rather than EXPECT: the later reads only make sense if the click went through.
  ASSERT_TRUE(ClickWindow(button));
  EXPECT_EQ(WindowText(button), "a caption longer than fifteen");
  EXPECT_EQ(ActiveWindow(), other);
  EXPECT_FALSE(IsWindowSelected(button));
  w_.AdvanceClock(99);
  EXPECT_FALSE(IsWindowSelected(button));
  w_.AdvanceClock(1);
  EXPECT_TRUE(IsWindowSelected(button));
}

// ---- sliders and text fields ----

using Sliders = ScreensTest;

// The game's set-value function is reached only through slot 101 of a slider class, and only after
// the row check matched. The read-back shows the game clamping 150 to the slider's maximum of 100.
TEST_F(Sliders, SetValueIsCalledOnlyThroughTheCheckedSlot) {
  w_.InstallSliderSetValue();
  w_.CheckRows();
  const uint32_t slider = w_.NewSlider(w_.root(), 0, 100, 40);
  EXPECT_TRUE(SetSliderValue(slider, 150));
  EXPECT_EQ(w_.set_value_calls(), 1);
  const SliderRange range = ReadSliderRange(slider);
  EXPECT_EQ(range.value, 100) << "the game clamps; the read-back differs from the request";
  EXPECT_EQ(range.minimum, 0);
  EXPECT_EQ(range.maximum, 100);

  struct Case {
    const char* name;
    std::function<uint32_t()> build;
  } refused[] = {
      {"slot 101 holds another function",
       [this] {
         const FakeClass odd = w_.Class("cOddSlider", {"cTSWinSlider", "cTSWin"});
         // Same slider ancestry, but slot 101 now names some other function, so the call is
         // refused.
         game_.SetSlot(odd, 101, game_.NewFunctionAddress());
         return w_.NewWindowOf(odd, w_.root());
       }},
      {"not a slider",
       [this] {
         const FakeClass imposter = w_.Class("cImposter");
         // Slot 101 holds the very function the slider path expects, but the class is not a
         // slider, so class alone refuses it.
         game_.SetSlot(imposter, 101, FakeGame::Rebase(0x707120));
         return w_.NewWindowOf(imposter, w_.root());
       }},
      {"row unmatched",
       [this] {
         // Overwrites a byte at that function's address and checks the rows again. The row no
         // longer matches, so even a genuine slider is refused.
         game_.WriteU8(FakeGame::Rebase(0x707120), 0xC3);
         w_.CheckRows();
         return w_.NewSlider(w_.root(), 0, 100, 40);
       }},
  };
  // The call count stays at the one accepted call through every refused case.
  for (const Case& c : refused) {
    const uint32_t window = c.build();
    EXPECT_FALSE(SetSliderValue(window, 10)) << c.name;
    EXPECT_EQ(w_.set_value_calls(), 1) << c.name;
  }
  // A null window is refused as well.
  EXPECT_FALSE(SetSliderValue(0, 10));
}

using TextFields = ScreensTest;

// A hidden field is refused with no call. An already active field succeeds with no call and no
// line. Otherwise SetInput is called once, its effect is checked afterwards, and one verdict line
// is logged. A decline and a fault both log "no" and return false.
TEST_F(TextFields, TypingIsGivenThroughSetInputAndCheckedAfterwards) {
  using Answer = FakeWindows::InputAnswer;
  struct Case {
    const char* name;
    bool hidden;
    bool already_active;
    Answer answer;
    bool expected;
    int calls;
    const char* verdict;  // null: no line
  } cases[] = {
      {"hidden", true, false, Answer::kActivate, false, 0, nullptr},
      {"already active", false, true, Answer::kActivate, true, 0, nullptr},
      {"activates", false, false, Answer::kActivate, true, 1, "yes"},
      {"declines", false, false, Answer::kDecline, false, 1, "no"},
      {"faults", false, false, Answer::kFault, false, 1, "no"},
  };
  for (const Case& c : cases) {
    w_.InstallSetInput(c.answer);
    w_.CheckRows();
    // Cleared per case because each case's verdict line is compared on its own.
    LogCapture::Clear();
    const int calls_before = w_.set_input_calls();
    const uint32_t dialog = Window("cTSWin", w_.root());
    const uint32_t field = w_.NewTextEdit(dialog, "name");
    w_.SetShown(field, !c.hidden);
    w_.SetActive(c.already_active ? field : dialog);
    EXPECT_EQ(TypeIntoTextField(field), c.expected) << c.name;
    EXPECT_EQ(w_.set_input_calls() - calls_before, c.calls) << c.name;
    std::vector<std::string> lines;
    if (c.verdict != nullptr) lines.push_back("text field " + PointerText(field) + " takes typing: " + c.verdict);
    EXPECT_EQ(LogCapture::Snapshot(), lines) << c.name;
  }
}

// Before the rows are checked, even a real text field is refused. Afterwards a button is still
// refused by class, and neither case reaches SetInput.
TEST_F(TextFields, NoCallForAnotherClassOrAnUnmatchedRow) {
  w_.InstallSetInput(FakeWindows::InputAnswer::kActivate);
  const uint32_t button = Window("cTSWinBtn", w_.root());
  const uint32_t field = w_.NewTextEdit(w_.root(), "x");
  EXPECT_FALSE(TypeIntoTextField(field)) << "rows not checked yet";
  w_.CheckRows();
  EXPECT_FALSE(TypeIntoTextField(button));
  EXPECT_EQ(w_.set_input_calls(), 0);
}

// Trailing NULs in the stored text are dropped, while the caret is read as stored. A
// sixteen-character text reads back whole, and an unreadable field gives "".
TEST_F(TextFields, TheEditedTextLosesItsTrailingNuls) {
  const uint32_t field = w_.NewTextEdit(w_.root(), std::string("Bella\0\0", 7), 3);
  EXPECT_EQ(TextEditRawText(field), "Bella");
  EXPECT_EQ(TextEditText(field), "Bella");
  EXPECT_EQ(TextEditCaret(field), 3);
  const uint32_t long_field = w_.NewTextEdit(w_.root(), std::string("a name of twenty\0\0\0", 19));
  EXPECT_EQ(TextEditRawText(long_field), "a name of twenty");
  EXPECT_EQ(TextEditRawText(w_.UnreadableAddress()), "");
}

// ---- plain readers ----

using Readers = ScreensTest;

// Enabled needs both a nonzero enabled byte and flag bit 2. Visible reads flag bit 1 alone, so
// {0xFF, 2} is enabled but not visible.
TEST_F(Readers, EnabledNeedsTheByteAndTheFlag) {
  struct Case {
    uint8_t byte;
    uint32_t flags;
    bool expected;
  } cases[] = {{1, 1, false}, {0, 3, false}, {1, 3, true}, {0xFF, 2, true}};
  for (const Case& c : cases) {
    const uint32_t button = Window("cTSWinBtn", w_.root());
    w_.SetEnabledByte(button, c.byte);
    w_.SetFlags(button, c.flags);
    EXPECT_EQ(ControlEnabled(button), c.expected) << int(c.byte) << " " << c.flags;
    EXPECT_EQ(WindowVisible(button), (c.flags & 1) != 0);
  }
}

// Only buttons count, so the text child is skipped. Only the first button's selection answers: a
// selected later button leaves the answer false. With no button the result is 0.
TEST_F(Readers, OnlyTheFirstButtonDecidesFirstButtonChildSelected) {
  const uint32_t panel = Window("cTSWin", w_.root());
  Window("cTSWinText", panel);
  const uint32_t first = Window("cTSWinBtn", panel);
  const uint32_t later = Window("cTSWinBtn", panel);
  w_.SetSelected(later, true);
  EXPECT_EQ(FirstButtonChild(panel), first);
  EXPECT_FALSE(FirstButtonChildSelected(panel));
  w_.SetSelected(first, true);
  EXPECT_TRUE(FirstButtonChildSelected(panel));
  EXPECT_EQ(FirstButtonChild(Window("cTSWin")), 0u);
}

// The caption must come from a shown button with a nonzero style that is selected and not a
// ProductButton. Text windows are skipped, and the first match in child order wins over "later".
TEST_F(Readers, TheCaptionIsTheFirstShownStyledSelectedButtonThatIsNoProduct) {
  const uint32_t panel = Window("cTSWin", w_.root());
  struct Shape {
    const char* cls;
    bool shown;
    int32_t style;
    bool selected;
    const char* text;
  } shapes[] = {
      {"ProductButton", true, 1, true, "product"}, {"cTSWinBtn", false, 1, true, "hidden"},
      {"cTSWinBtn", true, 0, true, "plain"},       {"cTSWinBtn", true, 2, false, "unselected"},
      {"cTSWinText", true, 2, true, "text"},       {"cTSWinBtn", true, 2, true, "Graphics"},
      {"cTSWinBtn", true, 2, true, "later"},
  };
  for (const Shape& s : shapes) {
    const uint32_t b = Window(s.cls, panel);
    w_.SetShown(b, s.shown);
    w_.SetStyle(b, s.style);
    w_.SetSelected(b, s.selected);
    w_.SetText(b, s.text);
  }
  EXPECT_EQ(FirstButtonCaption(panel), "Graphics");
  // OptionsPageName looks at the given window's parent. It answers only when that parent is a
  // cWinOptions, and then reads that parent's caption.
  EXPECT_EQ(OptionsPageName(Window("cTSWin", panel)), "") << "the parent is no cWinOptions";
  const uint32_t options = Window("cWinOptions", w_.root());
  const uint32_t page = Window("cTSWinBtn", options);
  w_.SetStyle(page, 1);
  w_.SetSelected(page, true);
  w_.SetText(page, "Sound");
  EXPECT_EQ(OptionsPageName(Window("cTSWin", options)), "Sound");
}

// Names of fifteen and sixteen bytes, and the empty name, all read back whole, as do the texts one
// byte longer.
TEST_F(Readers, NamesOfFifteenAndSixteenBytesReadBack) {
  for (const std::string name : {"fifteen bytes!!", "sixteen bytes!!!", ""}) {
    const uint32_t window = Window("cTSWinText", w_.root());
    w_.SetName(window, name);
    w_.SetText(window, name + "?");
    EXPECT_EQ(WindowName(window), name);
    EXPECT_EQ(WindowText(window), name + "?");
  }
}

// Only the first %s is replaced, and only once. A value that itself holds %n%s is inserted as
// literal text and not expanded again. Templates without %s, a lone % and the empty template come
// back unchanged. The first two texts are read back as given.
TEST_F(Readers, BudgetRowReplacesOnlyTheFirstPercentSAsText) {
  struct Case {
    const char* templ;
    const char* value;
    const char* third;
  } cases[] = {
      {"%s of %d %s", "3", "3 of %d %s"},
      {"no placeholder", "3", "no placeholder"},
      {"%s", "$120", "$120"},
      {"%", "3", "%"},
      {"", "3", ""},
      {"bills: %s a week", "%n%s", "bills: %n%s a week"},
  };
  for (const Case& c : cases) {
    const uint32_t row = w_.NewBudgetRow(w_.root(), "Bills", "a long second text here", c.templ, c.value);
    const BudgetRowTexts texts = ReadBudgetRow(row);
    EXPECT_EQ(texts.first, "Bills");
    EXPECT_EQ(texts.second, "a long second text here");
    EXPECT_EQ(texts.third, c.third) << c.templ;
  }
}

// The line counts from one, so index 2 of 5 reads "3 of 5". The colour comes from the prefix of
// the texture's name after its last slash or backslash. An unknown name gives no colour, and so
// does "MMTent", which is shorter than the name that gave terracotta.
TEST_F(Readers, RoofStylesAreNamedByTheirTexturesPrefix) {
  struct Case {
    const char* texture;
    const char* line;
  } cases[] = {
      {"roofs\\MMTent2_b", "roof style 3 of 5, terracotta"},
      {"SUPERSTARFASHIONCOPPER1", "roof style 3 of 5, copper"},
      {"SuperstarFashion2", "roof style 3 of 5, light blue"},
      {"a/b\\r1_slate", "roof style 3 of 5, blue gray"},
      {"odd", "roof style 3 of 5"},
      {"MMTent", "roof style 3 of 5"},
  };
  for (const Case& c : cases) {
    const auto roof = w_.NewRoofPanel(w_.root(), {"r1_", "r2_", c.texture, "tar1", "gravel1"});
    // The buttons come back in the panel's own order.
    EXPECT_EQ(RoofStyleButtons(roof.panel), roof.buttons);
    EXPECT_EQ(RoofStyleLine(roof.panel, 2, 5), c.line) << c.texture;
  }
}

// An array of 70 buttons is cut to its first 64. An end below the begin, or a begin of 0, gives no
// buttons at all.
TEST_F(Readers, RoofStyleButtonsRefuseImplausibleArrays) {
  std::vector<std::string> many(70, "r1_");
  const auto big = w_.NewRoofPanel(w_.root(), many);
  const std::vector<uint32_t> first64(big.buttons.begin(), big.buttons.begin() + 64);
  EXPECT_EQ(RoofStyleButtons(big.panel), first64);

  const auto roof = w_.NewRoofPanel(w_.root(), {"r1_", "r2_", "r3_"});
  const uint32_t begin = w_.U32(roof.panel, 320);
  w_.SetU32(roof.panel, 324, begin - 4);
  EXPECT_TRUE(RoofStyleButtons(roof.panel).empty()) << "end below begin";
  w_.SetU32(roof.panel, 320, 0);
  EXPECT_TRUE(RoofStyleButtons(roof.panel).empty()) << "no begin";

  const auto other = w_.NewRoofPanel(w_.root(), {"r1_"});
  EXPECT_EQ(RoofStyleName(other.panel, 0), "r1_");
  EXPECT_EQ(RoofStyleName(other.panel, -1), "");
  // Giving the panel the cTSWin class's table makes it no roof panel. Buttons and names are then
  // empty, and the line falls back to its count alone.
  game_.WriteU32(other.panel, w_.Class("cTSWin").vtable);
  EXPECT_TRUE(RoofStyleButtons(other.panel).empty()) << "not a roof panel";
  EXPECT_EQ(RoofStyleName(other.panel, 0), "");
  EXPECT_EQ(RoofStyleLine(other.panel, 0, 1), "roof style 1 of 1");
}

// Each listed screen class maps to a title. A class without one gives "", and HasScreenTitle
// agrees with the title being non-empty.
TEST_F(Readers, ScreenTitlesFollowTheTableOrder) {
  struct Case {
    const char* cls;
    const char* title;
  } cases[] = {
      {"cDDDSimsView", "Lot"},
      {"cWinPickFamily", "Choose a family"},
      {"cWinDesignFamily", "Create a family"},
      {"cWinDesignCharacter", "Create a Sim"},
      {"cTSWin", ""},
  };
  for (const Case& c : cases) {
    const uint32_t screen = Screen(c.cls);
    EXPECT_EQ(ScreenTitle(screen), c.title) << c.cls;
    EXPECT_EQ(HasScreenTitle(screen), *c.title != 0) << c.cls;
  }
}

// The title id hangs on the class and on whether the lot tabs are shown. cWinNeighborhoodUL gives
// the same id either way.
TEST_F(Readers, TravelTitlesDependOnClassAndShownTabs) {
  struct Case {
    const char* cls;
    int with_tabs;
    int without_tabs;
  } cases[] = {
      {"cWinStudiotown", 643, 653}, {"cWinMagicland", 644, 654}, {"cWinVacation", 646, 652},
      {"cWinDowntown", 650, 651},   {"cWinNeighborhoodUL", 579, 579},
  };
  for (const Case& c : cases) {
    const uint32_t screen = Screen(c.cls);
    EXPECT_EQ(TravelScreenTitleId(screen, true), c.with_tabs) << c.cls;
    EXPECT_EQ(TravelScreenTitleId(screen, false), c.without_tabs) << c.cls;
  }
}

// The hooks are given captureless lambdas, so the screen and the tab list they hand back live in
// statics.
TEST_F(Readers, TravelScreensTakeTheirTitleThroughTheNeighbours) {
  static uint32_t s_screen = 0;
  static std::vector<LotTabPair> s_tabs;
  const uint32_t screen = Screen("cWinDowntown");
  const uint32_t tab = Window("cTSWinBtn", screen);
  s_screen = screen;
  s_tabs = {{tab, 16}};
  // Only the screen itself counts as a travel screen, so a window inside it gets no title.
  Neighbours().travel_screen_of = [](uint32_t window) { return window == s_screen ? s_screen : 0u; };
  Neighbours().lot_buttons_left_to_right = [](uint32_t) { return s_tabs; };
  EXPECT_EQ(ScreenTitle(screen), "Downtown, where to?");
  // Hiding the one tab switches the Downtown title from the picking wording to the plain view
  // wording.
  w_.SetShown(tab, false);
  EXPECT_EQ(ScreenTitle(screen), "Downtown view");
  EXPECT_EQ(ScreenTitle(Window("cTSWin", screen)), "") << "inside the screen: not the screen itself";
  // Empties the static list so it carries no windows into later tests. TearDown puts the hooks
  // back.
  s_tabs.clear();
}

// Only cDDDSimsView takes the lot fingerprint from the hook. After the hooks are restored, the
// default gives 0 even there.
TEST_F(Readers, ScreenSignatureIsTheLotFingerprintOnlyOnTheLiveView) {
  Neighbours().lot_objects_fingerprint = [] { return 0xBEEFu; };
  EXPECT_EQ(ScreenSignature(Screen("cDDDSimsView")), 0xBEEFu);
  EXPECT_EQ(ScreenSignature(Screen("cWinNeighborhood")), 0u);
  RestoreScreenNeighbours();
  EXPECT_EQ(ScreenSignature(Screen("cDDDSimsView")), 0u) << "no lot reader yet";
}

// The lot id is read from the button. Null and unreadable buttons give -1.
TEST_F(Readers, LotButtonLotIdIsMinusOneWhenUnreadable) {
  EXPECT_EQ(LotButtonLotId(w_.NewLotButton(w_.root(), 17, "Goth house")), 17);
  EXPECT_EQ(LotButtonLotId(w_.UnreadableAddress()), -1);
  EXPECT_EQ(LotButtonLotId(0), -1);
}

// ---- the live view ----

using LiveView = ScreensTest;

// Each button is read from a fixed slot of the view control, and its class is checked. Floors
// answer only 1 and 2, and speeds only 1 to 3; other numbers give 0. A screen that is no view
// control gives 0 for any slot.
TEST_F(LiveView, ViewControlButtonsAreReadByOffsetAndClass) {
  const uint32_t screen = Screen("cDDDSimsView");
  Window("cTSWin", screen);
  const auto v = w_.NewViewControl(screen, "Monday 9:00 AM");
  EXPECT_EQ(FindViewControl(screen), v.window);
  EXPECT_EQ(ViewControlText(v.window), "Monday 9:00 AM");
  EXPECT_EQ(ViewControlText(screen), "");
  EXPECT_EQ(LivePanelButton(v.window), v.modes[0]);
  EXPECT_EQ(ViewControlFirstButton(v.window), v.status);
  EXPECT_EQ(PauseButton(v.window), v.pause);
  EXPECT_EQ(ViewControlExtraButton(v.window), v.extra);
  EXPECT_EQ(FloorButton(v.window, 1), v.floor_up);
  EXPECT_EQ(FloorButton(v.window, 2), v.floor_down);
  EXPECT_EQ(FloorButton(v.window, 0), 0u);
  EXPECT_EQ(FloorButton(v.window, 3), 0u);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(SpeedButton(v.window, n), v.speeds[n - 1]);
  EXPECT_EQ(SpeedButton(v.window, 0), 0u);
  EXPECT_EQ(SpeedButton(v.window, 4), 0u);
  EXPECT_EQ(ViewControlButtonAt(screen, 340), 0u) << "not a view control";
  // Putting a text window into the floor-up slot makes FloorButton(1) give 0, so the slot's
  // contents are class-checked and not just returned.
  w_.SetU32(v.window, 364, Window("cTSWinText", v.window));
  EXPECT_EQ(FloorButton(v.window, 1), 0u) << "a slot that holds no button";

  // Every mode button counts as a view-control button, but the status button does not. Pause and
  // the three speeds are speed buttons, while mode 4 and 0 are not.
  for (uint32_t b : v.modes) EXPECT_TRUE(IsViewControlButton(b));
  EXPECT_FALSE(IsViewControlButton(v.status));
  EXPECT_TRUE(IsSpeedButton(v.pause));
  for (uint32_t b : v.speeds) EXPECT_TRUE(IsSpeedButton(b));
  EXPECT_FALSE(IsSpeedButton(v.modes[4]));
  EXPECT_FALSE(IsSpeedButton(0));
}

// Pause is read on its own. Running is the last selected speed in order, so with speeds 1 and 3
// both selected it reads 3. With nothing selected it reads unpaused and 0.
TEST_F(LiveView, SpeedIsTheLastSelectedSpeedButton) {
  const auto v = w_.NewViewControl(Screen("cDDDSimsView"));
  SpeedButtons s = ReadSpeedButtons(v.window);
  EXPECT_FALSE(s.paused);
  EXPECT_EQ(s.running, 0);
  w_.SetSelected(v.pause, true);
  w_.SetSelected(v.speeds[0], true);
  w_.SetSelected(v.speeds[2], true);
  s = ReadSpeedButtons(v.window);
  EXPECT_TRUE(s.paused);
  EXPECT_EQ(s.running, 3);
}

// A panel counts as open only when both the panel and its child are shown, and only for the listed
// panel classes; a cTSWin never counts. Only cWinArch counts as the build panel. FindPeoplePanel
// finds the people panel whether it is shown or not, and gives 0 off the live view.
TEST_F(LiveView, PanelsCountOnlyWhenShown) {
  struct Case {
    const char* cls;
    bool panel_shown;
    bool child_shown;
    bool open;
    bool build;
  } cases[] = {
      {"cWinPeople", true, true, true, false},    {"cWinCatalog", true, true, true, false},
      {"cWinArch", true, true, true, true},       {"cWinOptions", true, true, true, false},
      {"cWinCamPanel", true, true, true, false},  {"cWinArch", false, true, false, false},
      {"cWinArch", true, false, false, false},    {"cTSWin", true, true, false, false},
  };
  for (const Case& c : cases) {
    const uint32_t screen = Screen("cDDDSimsView");
    w_.NewControlPanel(screen, c.cls, c.panel_shown, c.child_shown);
    EXPECT_EQ(IsControlPanelOpen(screen), c.open) << c.cls << c.panel_shown << c.child_shown;
    EXPECT_EQ(IsBuildPanelShown(screen), c.build) << c.cls << c.panel_shown << c.child_shown;
  }
  const uint32_t screen = Screen("cDDDSimsView");
  const uint32_t people = w_.NewControlPanel(screen, "cWinPeople", false, false);
  EXPECT_EQ(FindPeoplePanel(screen), people) << "shown or not";
  EXPECT_EQ(FindPeoplePanel(Screen("cTSWin")), 0u);
}

// The panel button is pressed only on the live view when no panel is open. The press is a full
// click followed by a mouse exit, all at the centre (10, 5) of the 20 by 10 rect.
TEST_F(LiveView, OpenLivePanelPressesThePanelButtonOnlyWhenNoneIsOpen) {
  struct Case {
    const char* name;
    const char* screen_class;
    bool panel_open;
    bool expected;
  } cases[] = {
      {"panel open", "cDDDSimsView", true, false},
      {"none open", "cDDDSimsView", false, true},
      {"not the live view", "cWinNeighborhood", false, false},
  };
  for (const Case& c : cases) {
    const uint32_t screen = Screen(c.screen_class);
    const auto v = w_.NewViewControl(screen);
    w_.SetRect(v.modes[0], {10, 10, 30, 20});
    if (c.panel_open) w_.NewControlPanel(screen, "cWinPeople");
    w_.ClearPresses();
    EXPECT_EQ(OpenLivePanel(screen), c.expected) << c.name;
    std::vector<FakePress> presses;
    if (c.expected)
      presses = {Press(v.modes[0], 24, 10, 5, 0), Press(v.modes[0], 7, 10, 5, 16), Press(v.modes[0], 11, 10, 5, 0),
                 Press(v.modes[0], 25, 10, 5, 0)};
    EXPECT_EQ(w_.presses(), presses) << c.name;
  }
}

// Only 1 to 3 are zoom levels. 0, 4 and all-ones give 0.
TEST_F(LiveView, CameraZoomIsOneToThree) {
  struct Case {
    uint32_t value;
    int zoom;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {4, 0}, {0xFFFFFFFF, 0}};
  for (const Case& c : cases) {
    game_.SetGlobal(0xA67118, c.value);
    EXPECT_EQ(CameraZoom(), c.zoom) << c.value;
  }
}

// ---- dialogs and pie menus ----

using Dialogs = ScreensTest;

// The label is a text window's name, not its text. Its left edge must equal the field's left edge
// (20), and its bottom must not pass the field's top (50). So 21 and 51 both fail, and of two that
// pass, the first child wins. The field's newline reads back as ". ".
TEST_F(Dialogs, TheLabelStandsFlushLeftAboveTheField) {
  struct Label {
    FakeRect rect;
    const char* name;
  };
  struct Case {
    const char* title;
    std::vector<Label> labels;
    const char* expected;
  } cases[] = {
      {"flush above", {{{20, 0, 200, 50}, "Name:"}}, "Name:"},
      {"one pixel off", {{{21, 0, 200, 50}, "Name:"}}, ""},
      {"below the top", {{{20, 0, 200, 51}, "Name:"}}, ""},
      {"two at the edge", {{{20, 0, 200, 20}, "first"}, {{20, 30, 200, 50}, "nearer"}}, "first"},
  };
  for (const Case& c : cases) {
    const uint32_t dialog = Window("cTSWin", w_.root());
    for (const Label& l : c.labels) {
      const uint32_t label = Window("cTSWinText", dialog);
      w_.SetRect(label, l.rect);
      w_.SetName(label, l.name);
      w_.SetText(label, "not the name");
    }
    // Made after the labels, so every label comes before the field in child order.
    const uint32_t field = w_.NewTextEdit(dialog, "Bella\nGoth");
    w_.SetRect(field, {20, 50, 200, 70});
    EXPECT_EQ(TextFieldLabel(dialog), c.expected) << c.title;
    EXPECT_EQ(TextFieldText(dialog), "Bella. Goth") << c.title;
  }
  // With no text field, no label and no text are found.
  const uint32_t empty = Window("cTSWin", w_.root());
  EXPECT_EQ(FirstTextEditChild(empty), 0u);
  EXPECT_EQ(TextFieldLabel(empty), "");
  EXPECT_EQ(TextFieldText(empty), "");
}

// Buttons are sorted by left edge, and ties keep their child order. Text windows are left out, and
// so is the button with empty text. So 10, 50, 50, 50 gives toad, salt, fern, ash.
TEST_F(Dialogs, ButtonRowsReadLeftToRightKeepingChildOrderOnTies) {
  const uint32_t item = Window("cPickSpellItem", w_.root());
  struct Shape {
    int32_t left;
    const char* cls;
    const char* text;
  } shapes[] = {{50, "cTSWinBtn", "salt"}, {10, "cTSWinBtn", "toad"}, {50, "cTSWinBtn", "fern"},
               {30, "cTSWinBtn", ""},     {20, "cTSWinText", "not a button"}, {50, "cTSWinBtn", "ash"}};
  for (const Shape& s : shapes) {
    const uint32_t b = Window(s.cls, item);
    w_.SetRect(b, {s.left, 0, s.left + 10, 10});
    w_.SetText(b, s.text);
  }
  EXPECT_EQ(ButtonRowLabels(item), (std::vector<std::string>{"toad", "salt", "fern", "ash"}));
  // A row long enough that an unstable sort would reorder ties.
  const uint32_t row = Window("cTSWin", w_.root());
  std::vector<std::string> expected;
  for (int edge = 0; edge < 3; ++edge)
    for (int i = 0; i < 20; ++i) expected.push_back(std::to_string(edge) + "-" + std::to_string(i));
  // The buttons are created in rounds of edges 2, 1, 0. Only a stable sort keeps each edge's
  // twenty labels in the order they were made.
  for (int i = 0; i < 20; ++i) {
    for (int edge = 2; edge >= 0; --edge) {
      const uint32_t b = Window("cTSWinBtn", row);
      w_.SetRect(b, {edge * 40, 0, edge * 40 + 30, 10});
      w_.SetText(b, std::to_string(edge) + "-" + std::to_string(i));
    }
  }
  EXPECT_EQ(ButtonRowLabels(row), expected);
  EXPECT_TRUE(IsPickSpellItem(item));
  EXPECT_FALSE(IsPickSpellItem(Window("cTSWin")));
}

// The search starts at the window itself and climbs at most five parents. chain[5] finds the book,
// but chain[6], six levels down, does not.
TEST_F(Dialogs, TheMagicBookIsFoundUpToFiveLevelsUp) {
  const uint32_t book = w_.NewMagicBook(w_.root(), true);
  std::vector<uint32_t> chain{book};
  for (int i = 0; i < 6; ++i) chain.push_back(Window("cTSWin", chain.back()));
  EXPECT_EQ(EnclosingMagicBook(book), book);
  EXPECT_EQ(EnclosingMagicBook(chain[5]), book);
  EXPECT_EQ(EnclosingMagicBook(chain[6]), 0u);
  EXPECT_EQ(EnclosingMagicBook(0), 0u);
  EXPECT_TRUE(MagicBookShowsRecipes(book));
  EXPECT_FALSE(MagicBookShowsRecipes(w_.NewMagicBook(w_.root(), false)));
  // Setting the byte at 1130 doesn't make this window count: class decides first, so IsMagicBook
  // and the recipe check both give false.
  const uint32_t other = Window("cWinMagicBook", w_.root());  // wrong case: another class
  w_.SetU8(other, 1130, 1);
  EXPECT_FALSE(IsMagicBook(other));
  EXPECT_FALSE(MagicBookShowsRecipes(other));
}

using PieMenus = ScreensTest;

// Up to 64 entries are read, empty texts included. At 65 entries the list is refused whole rather
// than cut short.
TEST_F(PieMenus, EntriesAreReadWholeOrNotAtAll) {
  std::vector<std::string> sixty_four;
  for (int i = 0; i < 64; ++i) sixty_four.push_back(i == 5 ? "" : "entry " + std::to_string(i));
  const uint32_t full = w_.NewPieMenu(w_.root(), sixty_four);
  EXPECT_TRUE(IsPieMenu(full));
  EXPECT_EQ(PieMenuEntries(full), sixty_four) << "an empty text is kept";

  std::vector<std::string> sixty_five(65, "Chat");
  EXPECT_TRUE(PieMenuEntries(w_.NewPieMenu(w_.root(), sixty_five)).empty());

  const uint32_t reversed = w_.NewPieMenu(w_.root(), {"Sit", "Dance with a very long name"});
  // Sets the end word below the begin, and the whole list is refused.
  w_.SetU32(reversed, 492, w_.U32(reversed, 488) - 52);
  EXPECT_TRUE(PieMenuEntries(reversed).empty());

  const uint32_t ok = w_.NewPieMenu(w_.root(), {"Sit", "Dance with a very long name"});
  EXPECT_EQ(PieMenuEntries(ok), (std::vector<std::string>{"Sit", "Dance with a very long name"}));
  // The root is no pie menu.
  EXPECT_FALSE(IsPieMenu(w_.root()));
}

}  // namespace screens_cases
