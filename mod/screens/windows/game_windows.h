// Readers of the game's windows, the window manager, and the widget messages that
// press, hover and leave controls. A window is a 32-bit game pointer; nothing here
// keeps one between calls, and every failed read gives the neutral value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A window's rectangle as the game stores it (left, top, right, bottom).
struct GameRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The game's 16-byte widget message, written by explicit offsets.
constexpr uint32_t kWidgetMessageSize = 16;
constexpr uint32_t kWidgetMessageNumber = 0;
constexpr uint32_t kWidgetMessageX = 4;
constexpr uint32_t kWidgetMessageY = 8;
constexpr uint32_t kWidgetMessageFlags = 12;
struct WidgetMessage {
  uint8_t bytes[kWidgetMessageSize] = {};
};
WidgetMessage MakeWidgetMessage(uint32_t message, int32_t x, int32_t y, int32_t flags);

// The widget messages the mod sends.
constexpr uint32_t kWidgetEnter = 24;
constexpr uint32_t kWidgetHover = 13;
constexpr uint32_t kWidgetPress = 7;
constexpr uint32_t kWidgetRelease = 11;
constexpr uint32_t kWidgetExit = 25;
constexpr int32_t kWidgetPressFlags = 16;

struct BudgetRowTexts {
  std::string first;
  std::string second;
  std::string third;
};

// The centre a press aims at, relative to the window: (right - left) / 2 and
// (bottom - top) / 2, truncated toward zero.
struct WindowPoint {
  int32_t x = 0;
  int32_t y = 0;
};
WindowPoint WindowCentre(const GameRect& rect);

GameRect WindowRect(uint32_t window);
// Children in list order; none for a count outside 1..4000. The count bounds the walk.
std::vector<uint32_t> WindowChildren(uint32_t window);
// The first child of the class (shown ones only when asked), 0 for none; walks the
// list in place, so the per-tick watchers allocate nothing.
uint32_t FirstChildOfClass(uint32_t window, const char* game_class, bool shown_only);
uint32_t WindowParent(uint32_t window);

// Walks of the window tree. Each list is bounded, but a damaged tree loops (a list
// back into itself, a window below its own descendant) and walks multiply their
// lists' bounds, so a walk that descends through children enters each window once,
// and while walks are under way at most kWalkBudget list nodes are read in all
// (those the readers they call read included); past that every list reads as ended.
constexpr uint32_t kWalkBudget = 2000;
constexpr int kMaxParentSteps = 64;

// One walk. Its visited set comes from a small pool of sets that are reused, never
// freed; a walk nested deeper than the pool goes without one (the budget still holds).
struct TreeWalk {
  TreeWalk();
  ~TreeWalk();
  TreeWalk(const TreeWalk&) = delete;
  TreeWalk& operator=(const TreeWalk&) = delete;
  int set = -1;
};
// True the first time the walk meets the window; false for 0 and a window met before.
bool EnterWindow(TreeWalk& walk, uint32_t window);
// The budget refused a list node since the outermost walk under way (or the last one) began.
bool WalkStopped();

// A child list read one node at a time, within the list's own bounds and the budget
// of the walks under way.
struct ChildCursor {
  uint32_t sentinel = 0;
  uint32_t node = 0;
  uint32_t count = 0;     // the children the list claims to hold
  uint32_t children = 0;  // given so far
  uint32_t nodes = 0;     // stepped so far
  // A node kept at doubling distances: a walk meeting it again knows the list loops.
  uint32_t loop_mark = 0;
  uint32_t mark_age = 0;
  uint32_t mark_span = 1;
};
ChildCursor OpenChildren(uint32_t window);
// The next child window in list order, 0 at the end.
uint32_t NextChild(ChildCursor& cursor);
// The next child that the walk has not met before (and now has), 0 at the end; a
// walk's list ends where its nodes come round again.
uint32_t NextNewChild(TreeWalk& walk, ChildCursor& cursor);

// A climb through parents: each window once, at most kMaxParentSteps steps.
struct ParentClimb {
  uint32_t seen[kMaxParentSteps + 1] = {};
  int count = 0;
};
// The window's parent when the climb may go on to it; 0 when the parent is 0, was
// met before on this climb, or the climb has made its steps.
uint32_t ClimbToParent(ParentClimb& climb, uint32_t window);
std::string WindowName(uint32_t window);
std::string WindowText(uint32_t window);
bool WindowVisible(uint32_t window);
bool ControlEnabled(uint32_t window);
bool IsWindowSelected(uint32_t window);
int32_t WindowStyleWord(uint32_t window);
uint32_t FirstButtonChild(uint32_t window);
bool FirstButtonChildSelected(uint32_t window);
std::string FirstButtonCaption(uint32_t window);

struct SliderRange {
  int32_t value = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
};
SliderRange ReadSliderRange(uint32_t slider);
int32_t TextEditCaret(uint32_t text_edit);
// The game code page's bytes without trailing NULs.
std::string TextEditRawText(uint32_t text_edit);
std::string TextEditText(uint32_t text_edit);
BudgetRowTexts ReadBudgetRow(uint32_t row);
// At most 64; empty unless a cWinRoofPanel with a plausible array.
std::vector<uint32_t> RoofStyleButtons(uint32_t panel);
std::string RoofStyleName(uint32_t panel, int32_t index);
std::string RoofStyleLine(uint32_t panel, int32_t index, int32_t count);

uint32_t WindowManager();
uint32_t ActiveWindow();
uint32_t RootWindow();
// The current screen: the active window's ancestor directly below the root.
uint32_t TopWindow();
// Keeps the game's app-active flag on (development: force_active.txt).
void KeepGameActive();

bool SendWidgetMessage(uint32_t window, uint32_t message, int32_t x, int32_t y, int32_t flags);
bool ClickWindow(uint32_t window);
bool ClickWindowHovered(uint32_t window, int32_t x, int32_t y);
bool HoverWindow(uint32_t window);
bool SendMouseExit(uint32_t window);
bool SetSliderValue(uint32_t slider, int32_t value);
bool TypeIntoTextField(uint32_t window);

std::string ScreenTitle(uint32_t screen);
bool HasScreenTitle(uint32_t screen);
// The travel screen's title message: by class, and whether any lot tab is shown.
int TravelScreenTitleId(uint32_t screen, bool any_tab_shown);
std::string OptionsPageName(uint32_t window);
uint32_t ScreenSignature(uint32_t screen);
bool OpenLivePanel(uint32_t screen);

struct ScreenTitleRow {
  const char* game_class;
  int message_id;
};
constexpr int kScreenTitleRowCount = 5;
extern const ScreenTitleRow ScreenTitleTable[kScreenTitleRowCount];

struct RoofStyleRow {
  const char* prefix;
  int message_id;
};
constexpr int kRoofStyleRowCount = 18;
extern const RoofStyleRow RoofStyleTable[kRoofStyleRowCount];
