/*
 * Reads and drives the game's windows through fixed byte offsets, with every failed read giving 0
 * or empty. Child lists are circular node lists hung off a sentinel. A ChildCursor steps them
 * under the list's count, a node cap, optional loop detection and a node budget shared by all
 * TreeWalks open at once in g_walks. A TreeWalk must be alive while NextNewChild or EnterWindow
 * use it. Controls are worked by building a 16-byte widget message and calling the window's first
 * virtual entry under a guarded call. Screen and roof-style names come from class and prefix
 * tables through ModText.
 */
#include "mod/screens/windows/game_windows.h"

#include <algorithm>
#include <cstring>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/log.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// Fields of every game window.
constexpr uint32_t kWindowRect = 12;
// The sentinel pointer and the claimed child count; OpenChildren rejects a count outside
// 1..kMaxChildren.
constexpr uint32_t kWindowChildSentinel = 56;
constexpr uint32_t kWindowChildCount = 60;
constexpr uint32_t kWindowParent = 68;
constexpr uint32_t kWindowName = 80;
constexpr uint32_t kWindowText = 188;
constexpr uint32_t kWindowFlags = 244;
constexpr uint32_t kWindowEnabledByte = 440;
// Bits of the flags word: ControlEnabled needs bit 2 as well as a nonzero byte at
// kWindowEnabledByte, and WindowVisible needs only bit 1.
constexpr int32_t kFlagShown = 1;
constexpr int32_t kFlagEnabled = 2;
// A node of the circular child list.
constexpr uint32_t kNodeNext = 0;
// A list node holds the next-node pointer at 0 and the child window pointer at 8.
constexpr uint32_t kNodeWindow = 8;
constexpr uint32_t kMaxChildren = 4000;

// Buttons.
constexpr uint32_t kButtonSelected = 304;
constexpr uint32_t kButtonStyle = 328;
// Sliders, and the virtual slot of cTSWinSlider::SetValue (byte 404).
constexpr uint32_t kSliderMinimum = 300;
constexpr uint32_t kSliderMaximum = 304;
constexpr uint32_t kSliderValue = 308;
// SetSliderValue passes both the slot and this address to CallCheckedSlot and counts only
// SlotCall::kDone as success.
constexpr int kSliderSetValueSlot = 101;
constexpr uint32_t kSliderSetValueFunction = 0x707120;
// Text fields.
constexpr uint32_t kTextEditCaret = 296;
constexpr uint32_t kTextEditText = 312;
// Roof panel: the button array and the texture names in button order.
constexpr uint32_t kRoofButtonsBegin = 320;
constexpr uint32_t kRoofButtonsEnd = 324;
constexpr uint32_t kRoofNames = 332;
constexpr uint32_t kMaxRoofButtons = 64;
// Stride of the roof names array: index 3 is read at names + 72.
constexpr uint32_t kGameStringBytes = 24;
// Budget row strings.
constexpr uint32_t kBudgetFirst = 328;
constexpr uint32_t kBudgetSecond = 352;
constexpr uint32_t kBudgetTemplate = 380;
constexpr uint32_t kBudgetValue = 404;

// The window manager.
constexpr uint32_t kManagerActive = 36;
constexpr uint32_t kManagerRoot = 44;
constexpr uint32_t kManagerSetInputFunction = 0x6DBED0;
// TopWindow's own step limit, below ParentClimb's kMaxParentSteps.
constexpr int kMaxClimb = 32;

constexpr const char* kWindowClass = "cTSWin";
constexpr const char* kButtonClass = "cTSWinBtn";
constexpr const char* kProductButtonClass = "ProductButton";
constexpr const char* kSliderClass = "cTSWinSlider";
constexpr const char* kTextEditClass = "cTSWinTextEdit2";
constexpr const char* kRoofPanelClass = "cWinRoofPanel";
constexpr const char* kOptionsClass = "cWinOptions";
constexpr const char* kLiveViewClass = "cDDDSimsView";
constexpr const char* kNeighborhoodClass = "cWinNeighborhood";
constexpr const char* kNeighborhoodNumberValue = "SIMS_CURRENT_NEIGHBORHOOD_NUM";

struct TravelTitle {
  const char* game_class;
  int with_tabs;
  int without_tabs;
};
// Looked up by class in order; a screen matching none gets kMsgOldTownWhere.
const TravelTitle kTravelTitles[] = {
    {"cWinStudiotown", kMsgStudioTownWhere, kMsgStudioTownView},
    {"cWinMagicland", kMsgMagicTownWhere, kMsgMagicTownView},
    {"cWinVacation", kMsgVacationIslandWhere, kMsgVacationIslandView},
    {"cWinDowntown", kMsgDowntownWhere, kMsgDowntownView},
};

void* GamePointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

void PutInt(uint8_t* bytes, uint32_t offset, uint32_t value) {
  // Writes little-endian regardless of the host: 0x01020304 becomes bytes 04 03 02 01.
  for (uint32_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Sends messages in order at one point; stops at the first that fails.
struct Step {
  uint32_t message;
  int32_t flags;
};
template <size_t N>
bool SendSequence(uint32_t window, const Step (&steps)[N], WindowPoint at) {
  for (const Step& s : steps)
    if (!SendWidgetMessage(window, s.message, at.x, at.y, s.flags)) return false;
  return true;
}

// Visible, with a nonzero style word, and selected; FirstButtonCaption and OptionsPageName use
// this to pick the current tab.
bool ButtonShownStyledSelected(uint32_t window) {
  return WindowVisible(window) && WindowStyleWord(window) != 0 && IsWindowSelected(window);
}

// Folds only ASCII A to Z, other bytes compare as they are, so "superstargold_a" starts with
// "SuperstarGold".
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t length = std::strlen(prefix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    char a = text[i];
    char b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

const ScreenTitleRow ScreenTitleTable[kScreenTitleRowCount] = {
    {"cWinNeighborhood", kMsgNeighborhood},   {"cDDDSimsView", kMsgLot},
    {"cWinPickFamily", kMsgChooseFamily},     {"cWinDesignFamily", kMsgCreateFamily},
    {"cWinDesignCharacter", kMsgCreateSim},
};

// RoofStyleLine takes the first row whose prefix matches, so "SuperstarFashionCopper" must stay
// above "SuperstarFashion", which is its prefix.
const RoofStyleRow RoofStyleTable[kRoofStyleRowCount] = {
    {"r1_", kMsgBlueGray},
    {"r2_", kMsgLightGray},
    {"r3_", kMsgDarkGray},
    {"r4_", kMsgTerracotta},
    {"tar1", kMsgBlack},
    {"gravel1", kMsgGray},
    {"MMGypsyTent", kMsgDarkGray},
    {"MMOldWood1", kMsgGray},
    {"MMOldWood2", kMsgGreen},
    {"MMSuburban1", kMsgGray},
    {"MMSuburban2", kMsgGreen},
    {"MMTent1", kMsgTan},
    {"MMTent2", kMsgTerracotta},
    {"SuperstarDirty", kMsgBlack},
    {"SuperstarFashionCopper", kMsgCopper},
    {"SuperstarFashion", kMsgLightBlue},
    {"SuperstarGold", kMsgGold},
    {"SuperstarTent", kMsgWhite},
};

// Fields go to fixed offsets byte by byte, so the message does not depend on struct layout or
// padding.
WidgetMessage MakeWidgetMessage(uint32_t message, int32_t x, int32_t y, int32_t flags) {
  WidgetMessage m;
  PutInt(m.bytes, kWidgetMessageNumber, message);
  PutInt(m.bytes, kWidgetMessageX, static_cast<uint32_t>(x));
  PutInt(m.bytes, kWidgetMessageY, static_cast<uint32_t>(y));
  PutInt(m.bytes, kWidgetMessageFlags, static_cast<uint32_t>(flags));
  return m;
}

WindowPoint WindowCentre(const GameRect& rect) {
  // In 64 bits: a damaged rectangle's width need not fit in 32.
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  // Relative to the window, not the screen. Example: left 10, top 20, right 110, bottom 60 gives
  // (50, 20). A negative width halves toward zero.
  return {static_cast<int32_t>(width / 2), static_cast<int32_t>(height / 2)};
}

GameRect WindowRect(uint32_t window) {
  int32_t values[4] = {};
  // One read of all four values; a failed read gives an all-zero rectangle.
  if (!SafeRead(window + kWindowRect, values, sizeof values)) return {};
  return {values[0], values[1], values[2], values[3]};
}

namespace {

// Twice the budget and a power of two, so a probe stays short.
constexpr uint32_t kVisitSlotBits = 12;
constexpr uint32_t kVisitSlots = 1u << kVisitSlotBits;
// With kWalkBudget at 2000 a walk needs at most 2001 slots, and 4096 keeps probe chains short.
static_assert(kVisitSlots >= 2 * (kWalkBudget + 1), "a walk's windows fill at most half the set");
constexpr int kVisitSets = 4;

// A slot is taken when its mark is the set's current one: a new walk takes a new
// mark instead of emptying the slots.
struct VisitSet {
  uint32_t windows[kVisitSlots];
  uint32_t marks[kVisitSlots];
  // Marks start at zero and the first walk uses mark 1, so the zero-filled slots of g_walks read
  // as free.
  uint32_t mark = 0;
  uint32_t used = 0;
};

struct Walks {
  VisitSet sets[kVisitSets] = {};
  int open = 0;            // walks under way
  uint32_t nodes = 0;      // list nodes read since the outermost walk began
  bool stopped = false;    // the budget refused one
  bool nesting_logged = false;
};
// Shared by every walk on this thread of calls; no locking is done.
Walks g_walks;

// Steps the cursor to its next node; the node's window (0 for none) goes to child.
// False at the end of the list or of the budget, or where it loops when asked.
bool StepNode(ChildCursor& c, uint32_t& child, bool stop_at_loop) {
  // The list ends at a null node, at the sentinel (it came round), once count children were given,
  // or after kMaxChildren nodes.
  if (c.node == 0 || c.node == c.sentinel || c.children >= c.count || c.nodes >= kMaxChildren) return false;
  if (stop_at_loop) {
    if (c.node == c.loop_mark) return false;
    // The marked node moves to the current node whenever its age reaches the span, and the span
    // doubles. A loop of L nodes is caught once the span reaches L, after spans 1, 2, 4, 8 and so
    // on.
    if (c.mark_age == c.mark_span) {
      c.loop_mark = c.node;
      c.mark_span *= 2;
      c.mark_age = 0;
    }
    ++c.mark_age;
  }
  // The budget counts only while a TreeWalk is open. An outer walk's count includes nodes read by
  // nested walks and by plain NextChild calls inside it.
  if (g_walks.open > 0) {
    if (g_walks.nodes >= kWalkBudget) {
      g_walks.stopped = true;
      return false;
    }
    ++g_walks.nodes;
  }
  ++c.nodes;
  child = 0;
  // An unreadable node still counts as a node, but not as a child, and the walk moves on.
  if (!SafeRead(c.node + kNodeWindow, &child, sizeof child)) child = 0;
  if (child != 0) ++c.children;
  c.node = ReadPointerOr(c.node + kNodeNext, 0);
  return true;
}

}  // namespace

TreeWalk::TreeWalk() {
  // Only the outermost walk resets the budget, so nested walks draw from the same 2000 nodes.
  if (g_walks.open == 0) {
    g_walks.nodes = 0;
    g_walks.stopped = false;
  }
  // The set index equals the nesting depth. A fifth nested walk keeps set -1, and EnterWindow then
  // accepts every nonzero window.
  if (g_walks.open < kVisitSets) {
    set = g_walks.open;
    VisitSet& s = g_walks.sets[set];
    if (++s.mark == 0) {
      // Once in four billion walks the marks wrap: old marks must not read as taken.
      for (uint32_t& m : s.marks) m = 0;
      s.mark = 1;
    }
    // The mark change already freed the old slots; only the fill count needs resetting.
    s.used = 0;
  } else if (!g_walks.nesting_logged) {
    g_walks.nesting_logged = true;
    LogLine("window walk: walks nested %d deep, the innermost without a visited set", g_walks.open + 1);
  }
  ++g_walks.open;
}

// Leaves the set's slots as they are; the next walk at this depth takes a new mark.
TreeWalk::~TreeWalk() { --g_walks.open; }

bool EnterWindow(TreeWalk& walk, uint32_t window) {
  if (window == 0) return false;
  if (walk.set < 0) return true;
  VisitSet& s = g_walks.sets[walk.set];
  // Multiplies and keeps the top kVisitSlotBits bits, giving a slot in 0..4095. Collisions probe
  // forward and wrap through the mask.
  uint32_t slot = (window * 0x9E3779B1u) >> (32 - kVisitSlotBits);
  while (s.marks[slot] == s.mark) {
    if (s.windows[slot] == window) return false;
    slot = (slot + 1) & (kVisitSlots - 1);
  }
  // Only a walk that enters windows it never read from a list can fill the set.
  if (s.used >= kVisitSlots / 2) return false;
  s.marks[slot] = s.mark;
  s.windows[slot] = window;
  ++s.used;
  return true;
}

bool WalkStopped() { return g_walks.stopped; }

ChildCursor OpenChildren(uint32_t window) {
  ChildCursor c;
  c.sentinel = ReadPointerOr(window + kWindowChildSentinel, 0);
  c.count = static_cast<uint32_t>(ReadIntOr(window + kWindowChildCount, 0));
  // Any rejected list gives an all-zero cursor, whose null node ends the first step.
  if (c.sentinel == 0 || c.count < 1 || c.count > kMaxChildren) return ChildCursor{};
  // The sentinel holds no child; the walk starts at its successor and ends on coming back to it.
  c.node = ReadPointerOr(c.sentinel + kNodeNext, 0);
  return c;
}

uint32_t NextChild(ChildCursor& cursor) {
  // A looping list of empty nodes ends too: nodes are bounded as well as children.
  for (uint32_t child = 0; StepNode(cursor, child, false);)
    if (child != 0) return child;
  return 0;
}

uint32_t NextNewChild(TreeWalk& walk, ChildCursor& cursor) {
  for (uint32_t child = 0; StepNode(cursor, child, true);)
    if (EnterWindow(walk, child)) return child;
  return 0;
}

uint32_t ClimbToParent(ParentClimb& climb, uint32_t window) {
  // The first call records the starting window, so a parent chain leading back to it stops.
  if (climb.count == 0) climb.seen[climb.count++] = window;
  // The count includes the start, so up to kMaxParentSteps parents follow it, which is why seen
  // has one extra slot.
  if (climb.count > kMaxParentSteps) return 0;
  const uint32_t parent = WindowParent(window);
  if (parent == 0) return 0;
  for (int i = 0; i < climb.count; ++i)
    if (climb.seen[i] == parent) return 0;
  climb.seen[climb.count++] = parent;
  return parent;
}

std::vector<uint32_t> WindowChildren(uint32_t window) {
  std::vector<uint32_t> children;
  ChildCursor cursor = OpenChildren(window);
  // There is no visited set or loop detection; it is bounded by the count and kMaxChildren nodes,
  // and charged to the budget only inside an open TreeWalk.
  for (uint32_t child = NextChild(cursor); child != 0; child = NextChild(cursor)) children.push_back(child);
  return children;
}

uint32_t FirstChildOfClass(uint32_t window, const char* game_class, bool shown_only) {
  // The walk lives only for this search, so the cursor checks for loops and each child is tested
  // once.
  TreeWalk walk;
  ChildCursor cursor = OpenChildren(window);
  for (uint32_t child = NextNewChild(walk, cursor); child != 0; child = NextNewChild(walk, cursor))
    if (IsA(child, game_class) && (!shown_only || WindowVisible(child))) return child;
  return 0;
}

uint32_t WindowParent(uint32_t window) { return ReadPointerOr(window + kWindowParent, 0); }

std::string WindowName(uint32_t window) { return ReadGameStringUtf8(window + kWindowName); }

std::string WindowText(uint32_t window) { return ReadGameStringUtf8(window + kWindowText); }

bool WindowVisible(uint32_t window) { return (ReadIntOr(window + kWindowFlags, 0) & kFlagShown) != 0; }

bool ControlEnabled(uint32_t window) {
  if (ReadByteOr(window + kWindowEnabledByte, 0) == 0) return false;
  return (ReadIntOr(window + kWindowFlags, 0) & kFlagEnabled) != 0;
}

bool IsWindowSelected(uint32_t window) { return ReadIntOr(window + kButtonSelected, 0) != 0; }

int32_t WindowStyleWord(uint32_t window) { return ReadIntOr(window + kButtonStyle, 0); }

uint32_t FirstButtonChild(uint32_t window) {
  for (uint32_t child : WindowChildren(window))
    if (IsA(child, kButtonClass)) return child;
  return 0;
}

bool FirstButtonChildSelected(uint32_t window) {
  const uint32_t button = FirstButtonChild(window);
  return button != 0 && IsWindowSelected(button);
}

std::string FirstButtonCaption(uint32_t window) {
  for (uint32_t child : WindowChildren(window)) {
    // Product-button children are skipped, and the caption is the first remaining shown, styled,
    // selected button.
    if (IsA(child, kButtonClass) && !IsA(child, kProductButtonClass) && ButtonShownStyledSelected(child))
      return WindowText(child);
  }
  return {};
}

SliderRange ReadSliderRange(uint32_t slider) {
  SliderRange range;
  range.value = ReadIntOr(slider + kSliderValue, 0);
  range.minimum = ReadIntOr(slider + kSliderMinimum, 0);
  range.maximum = ReadIntOr(slider + kSliderMaximum, 0);
  return range;
}

int32_t TextEditCaret(uint32_t text_edit) { return ReadIntOr(text_edit + kTextEditCaret, 0); }

std::string TextEditRawText(uint32_t text_edit) {
  std::string text = ReadGameString(text_edit + kTextEditText);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::string TextEditText(uint32_t text_edit) { return GameTextToUtf8(TextEditRawText(text_edit)); }

BudgetRowTexts ReadBudgetRow(uint32_t row) {
  BudgetRowTexts texts;
  texts.first = ReadGameStringUtf8(row + kBudgetFirst);
  texts.second = ReadGameStringUtf8(row + kBudgetSecond);
  texts.third = ReadGameStringUtf8(row + kBudgetTemplate);
  // The template is the game's text: its "%s" is replaced as text, so any other
  // conversion in it stays as it stands.
  if (texts.third.size() > 1) {
    const size_t at = texts.third.find("%s");
    if (at != std::string::npos) texts.third.replace(at, 2, ReadGameStringUtf8(row + kBudgetValue));
  }
  return texts;
}

std::vector<uint32_t> RoofStyleButtons(uint32_t panel) {
  std::vector<uint32_t> buttons;
  if (!IsA(panel, kRoofPanelClass)) return buttons;
  const uint32_t begin = ReadPointerOr(panel + kRoofButtonsBegin, 0);
  const uint32_t end = ReadPointerOr(panel + kRoofButtonsEnd, 0);
  if (begin == 0 || end < begin) return buttons;
  // Pointers are 4 bytes: a 40-byte span gives 10 buttons. Anything beyond 64 is cut off.
  const uint32_t count = std::min((end - begin) / 4, kMaxRoofButtons);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, begin, count);
  for (uint32_t i = 0; i < count; ++i) buttons.push_back(GamePointerAt(walk, i));
  return buttons;
}

std::string RoofStyleName(uint32_t panel, int32_t index) {
  if (index < 0 || !IsA(panel, kRoofPanelClass)) return {};
  const uint32_t names = ReadPointerOr(panel + kRoofNames, 0);
  if (names == 0) return {};
  // Computed in 64 bits, so a large index cannot wrap the 32-bit address; an address past 32 bits
  // gives empty.
  const uint64_t address = names + static_cast<uint64_t>(index) * kGameStringBytes;
  if (address > UINT32_MAX) return {};
  return ReadGameStringUtf8(static_cast<uint32_t>(address));
}

std::string RoofStyleLine(uint32_t panel, int32_t index, int32_t count) {
  std::string name = RoofStyleName(panel, index);
  // Drops any directory part with either slash: "tex\r2_roof" becomes "r2_roof", which matches the
  // light gray row.
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Shown 1-based. 64 bits keep INT32_MAX + 1 from overflowing.
  const int64_t number = static_cast<int64_t>(index) + 1;
  for (const RoofStyleRow& row : RoofStyleTable) {
    if (StartsWithNoCase(name, row.prefix))
      return FormatString(ModText(kMsgRoofStyle), number, count, ModText(row.message_id));
  }
  // An unmatched or empty name, including a negative index, gets the line without a colour.
  return FormatString(ModText(kMsgRoofStyle2), number, count);
}

uint32_t WindowManager() { return ReadPointerOr(GameAddress(kGameWindowManager), 0); }

uint32_t ActiveWindow() {
  const uint32_t manager = WindowManager();
  return manager == 0 ? 0 : ReadPointerOr(manager + kManagerActive, 0);
}

uint32_t RootWindow() {
  const uint32_t manager = WindowManager();
  return manager == 0 ? 0 : ReadPointerOr(manager + kManagerRoot, 0);
}

uint32_t TopWindow() {
  const uint32_t manager = WindowManager();
  const uint32_t root = manager == 0 ? 0 : ReadPointerOr(manager + kManagerRoot, 0);
  const uint32_t active = manager == 0 ? 0 : ReadPointerOr(manager + kManagerActive, 0);
  // With no active window, or one that is not a cTSWin, the root itself is the answer.
  if (active == 0 || !IsA(active, kWindowClass)) return root;
  uint32_t window = active;
  ParentClimb climb;
  for (int step = 0; step < kMaxClimb; ++step) {
    const uint32_t parent = ClimbToParent(climb, window);
    // Stops at the window whose parent is the root. For a button in a panel on a screen, it
    // returns the screen. A missing, repeated or non-cTSWin parent ends the climb at the last
    // window reached.
    if (parent == 0 || parent == root || !IsA(parent, kWindowClass)) break;
    window = parent;
  }
  return window;
}

void KeepGameActive() {
  // Never a byte outside the recorded image: without one the address means nothing.
  const uint32_t address = GameAddress(kGameAppActiveByte);
  if (InGameImage(address)) WriteGameByte(address, 1);
}

bool SendWidgetMessage(uint32_t window, uint32_t message, int32_t x, int32_t y, int32_t flags) {
  // The first word of the window must point into the game image, and so must that table's first
  // entry, which is called as the handler.
  const uint32_t table = ReadPointerOr(window, 0);
  if (!InGameImage(table)) return false;
  const uint32_t handler = ReadPointerOr(table, 0);
  if (!InGameImage(handler)) return false;
  WidgetMessage m = MakeWidgetMessage(message, x, y, flags);
  GameCall call;
  call.form = GameCallForm::kThiscall;
  call.function = handler;
  call.self = window;
  call.args[0] = reinterpret_cast<GameArg>(m.bytes);
  call.count = 1;
  // A false GuardedGameCall is logged as a crash and reported as a failed send.
  if (GuardedGameCall(call, nullptr)) return true;
  LogLine("widget message %u crashed on %p", static_cast<unsigned>(message), GamePointer(window));
  return false;
}

bool ClickWindow(uint32_t window) {
  // Enter, press with kWidgetPressFlags, then release, all at the window's centre.
  static constexpr Step kPress[] = {{kWidgetEnter, 0}, {kWidgetPress, kWidgetPressFlags}, {kWidgetRelease, 0}};
  return SendSequence(window, kPress, WindowCentre(WindowRect(window)));
}

bool ClickWindowHovered(uint32_t window, int32_t x, int32_t y) {
  static constexpr Step kPress[] = {
      {kWidgetEnter, 0}, {kWidgetHover, 0}, {kWidgetPress, kWidgetPressFlags}, {kWidgetRelease, 0}};
  return SendSequence(window, kPress, WindowPoint{x, y});
}

bool HoverWindow(uint32_t window) {
  static constexpr Step kHover[] = {{kWidgetEnter, 0}, {kWidgetHover, 0}};
  return SendSequence(window, kHover, WindowCentre(WindowRect(window)));
}

bool SendMouseExit(uint32_t window) {
  const WindowPoint at = WindowCentre(WindowRect(window));
  return SendWidgetMessage(window, kWidgetExit, at.x, at.y, 0);
}

bool SetSliderValue(uint32_t slider, int32_t value) {
  if (!IsA(slider, kSliderClass)) return false;
  // The value goes across as its 32-bit pattern, so negative values keep their bits.
  return CallCheckedSlot(slider, kSliderSetValueSlot, kSliderSetValueFunction,
                         {static_cast<GameArg>(static_cast<uint32_t>(value))}) == SlotCall::kDone;
}

bool TypeIntoTextField(uint32_t window) {
  const uint32_t manager = WindowManager();
  if (manager == 0 || !IsA(window, kTextEditClass) || !WindowVisible(window)) return false;
  // A field that already takes typing is reported true without calling the game.
  if (ReadPointerOr(manager + kManagerActive, 0) == window) return true;
  if (!SignatureOk(kManagerSetInputFunction)) return false;
  CallGameFunction(kManagerSetInputFunction, GameCallForm::kThiscall, manager, {window});
  // Success is judged by rereading the manager's active pointer after the call, not by anything
  // the call returns.
  const bool active = ReadPointerOr(manager + kManagerActive, 0) == window;
  LogLine("text field %p takes typing: %s", GamePointer(window), active ? "yes" : "no");
  return active;
}

int TravelScreenTitleId(uint32_t screen, bool any_tab_shown) {
  for (const TravelTitle& t : kTravelTitles)
    if (IsA(screen, t.game_class)) return any_tab_shown ? t.with_tabs : t.without_tabs;
  return kMsgOldTownWhere;
}

std::string ScreenTitle(uint32_t screen) {
  // A screen counts as a travel screen when the neighbour lookup maps it to itself. Any visible
  // lot tab picks the title for screens with tabs.
  if (screen != 0 && Neighbours().travel_screen_of(screen) == screen) {
    bool any_shown = false;
    for (const LotTabPair& tab : Neighbours().lot_buttons_left_to_right(screen))
      if (WindowVisible(tab.tab)) any_shown = true;
    return ModText(TravelScreenTitleId(screen, any_shown));
  }
  if (IsA(screen, kNeighborhoodClass)) {
    const std::string number = ReadGameRegistry(kNeighborhoodNumberValue);
    // An empty registry value falls through to the table's plain kMsgNeighborhood title.
    if (!number.empty()) return FormatString(ModText(kMsgNeighborhood2), GameTextToUtf8(number));
  }
  for (const ScreenTitleRow& row : ScreenTitleTable)
    if (IsA(screen, row.game_class)) return ModText(row.message_id);
  return {};
}

// Builds the whole title only to test it for emptiness.
bool HasScreenTitle(uint32_t screen) { return !ScreenTitle(screen).empty(); }

std::string OptionsPageName(uint32_t window) {
  const uint32_t parent = WindowParent(window);
  // Only a window directly inside cWinOptions has a page name: the caption of the shown, styled,
  // selected button among the options window's children.
  if (!IsA(parent, kOptionsClass)) return {};
  for (uint32_t child : WindowChildren(parent))
    if (IsA(child, kButtonClass) && ButtonShownStyledSelected(child)) return WindowText(child);
  return {};
}

uint32_t ScreenSignature(uint32_t screen) {
  // Nonzero only for the live lot view; every other screen gives 0.
  return IsA(screen, kLiveViewClass) ? Neighbours().lot_objects_fingerprint() : 0;
}

bool OpenLivePanel(uint32_t screen) {
  if (!IsA(screen, kLiveViewClass) || Neighbours().is_control_panel_open(screen)) return false;
  const uint32_t button = Neighbours().live_panel_button(Neighbours().find_view_control(screen));
  if (button == 0) return false;
  // The click's result is not checked, and true means a button was found. The exit message keeps
  // the button from being left hovered.
  ClickWindow(button);
  SendMouseExit(button);
  return true;
}
