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
// The first child that test accepts, 0 for none; walks in place like FirstChildOfClass.
uint32_t FirstChildWhere(uint32_t window, bool (*test)(uint32_t child, const void* context), const void* context);
uint32_t WindowParent(uint32_t window);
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
