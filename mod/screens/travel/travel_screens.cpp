#include "mod/screens/travel/travel_screens.h"

#include <algorithm>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/core/log.h"
#include "mod/screens/windows/game_windows.h"

namespace {

constexpr uint32_t kStudiotownMasks[9] = {32, 8, 4, 2, 64, 128, 256, 512, 1024};
constexpr uint32_t kMagiclandMasks[7] = {4096, 32, 8, 4, 2, 64, 2048};

constexpr int kTravelClimbWindows = 12;  // the window and eleven ancestors
constexpr int kTabSearchWindows = 500;
constexpr int kTabRowButtons = 4;

constexpr const char* kNeighborhoodClass = "cWinNeighborhoodUL";
constexpr const char* kLotButtonClass = "cWinLotBtn";
constexpr const char* kButtonClass = "cTSWinBtn";
constexpr const char* kLotPopupClass = "cWinLotPopup";

constexpr uint32_t kNeighborhoodNotTravel = 389;  // byte
constexpr uint32_t kLotButtonCardFirst = 480;
constexpr uint32_t kLotButtonKinds = 496;
constexpr uint32_t kLotButtonName = 504;
constexpr uint32_t kLotButtonLotId = 544;
constexpr uint32_t kLotButtonCardSecond = 628;

constexpr uint32_t kRootLotStates = 36;  // the root object's pointer to the holder of the array
constexpr uint32_t kLotStatesBegin = 384;
constexpr uint32_t kLotStatesEnd = 388;
constexpr uint32_t kLotStatePairBytes = 8;

constexpr uint32_t kLotPopupFill = 0x492820;  // cWinLotPopup::Fill

// A labelled button other than a lot button: what a tab looks like.
bool IsLabelledTab(uint32_t window) {
  return !IsA(window, kLotButtonClass) && IsA(window, kButtonClass) && !WindowText(window).empty();
}

// The first window, depth first from the screen, with at least four labelled
// buttons among its children; 0 when none within the bound.
uint32_t FindTabRow(uint32_t screen) {
  TreeWalk walk;
  EnterWindow(walk, screen);
  std::vector<uint32_t> stack{screen};
  for (int examined = 0; examined < kTabSearchWindows && !stack.empty(); ++examined) {
    const uint32_t window = stack.back();
    stack.pop_back();
    int labelled = 0;
    ChildCursor children = OpenChildren(window);
    // A window met before (a list looping back) is neither pushed nor counted again.
    for (uint32_t child = NextNewChild(walk, children); child != 0; child = NextNewChild(walk, children)) {
      if (IsA(child, kLotButtonClass)) continue;
      stack.push_back(child);
      if (IsA(child, kButtonClass) && !WindowText(child).empty()) ++labelled;
    }
    if (labelled >= kTabRowButtons) return window;
  }
  return 0;
}

std::vector<LotTabPair> TabsOfRow(uint32_t screen, const TravelScreenRow& row) {
  std::vector<LotTabPair> tabs;
  for (uint32_t i = 0; i < row.tab_count; ++i) {
    const uint32_t tab = ReadPointerOr(screen + row.tab_array_offset + 4 * i, 0);
    // A dangling slot (a tab the game already freed) is no tab to name or press.
    if (tab == 0 || ReadPointerOr(tab, 0) == 0) continue;
    tabs.push_back({tab, row.tab_masks[i]});
  }
  return tabs;
}

std::vector<LotTabPair> TabsLeftToRight(uint32_t screen) {
  const uint32_t row = FindTabRow(screen);
  if (row == 0) return {};
  struct Tab {
    int32_t left;
    uint32_t window;
  };
  std::vector<Tab> found;
  for (uint32_t child : WindowChildren(row)) {
    if (!IsLabelledTab(child)) continue;
    const int32_t left = WindowRect(child).left;
    if (std::any_of(found.begin(), found.end(), [&](const Tab& t) { return t.left == left; })) continue;
    found.push_back({left, child});
  }
  // Each edge read once, as LeftEdgeBefore would read it; equal edges cannot remain.
  std::stable_sort(found.begin(), found.end(), [](const Tab& a, const Tab& b) { return a.left < b.left; });
  std::vector<LotTabPair> tabs;
  for (size_t i = 0; i < found.size() && i < static_cast<size_t>(kDefaultTabMaskCount); ++i)
    tabs.push_back({found[i].window, kDefaultTabMasks[i]});
  return tabs;
}

// Where the lot-state array lies; false when it cannot be found or is implausible.
bool LotStateBounds(uint32_t& begin, uint32_t& end) {
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  if (root == 0) return false;
  const uint32_t holder = ReadPointerOr(root + kRootLotStates, 0);
  if (holder == 0) return false;
  begin = ReadPointerOr(holder + kLotStatesBegin, 0);
  end = ReadPointerOr(holder + kLotStatesEnd, 0);
  return begin != 0 && end >= begin && end - begin <= kMaxLotStateBytes;
}

// Pairs from begin while below end: a last pair cut short by end is read whole.
uint32_t PairCount(uint32_t begin, uint32_t end) {
  return (end - begin + kLotStatePairBytes - 1) / kLotStatePairBytes;
}

int32_t StateOfPairs(uint32_t begin, uint32_t end, int32_t lot_id) {
  const uint32_t pairs = PairCount(begin, end);
  for (uint32_t i = 0; i < pairs; ++i) {
    const uint32_t pair = begin + i * kLotStatePairBytes;
    if (ReadIntOr(pair, 0) == lot_id) return ReadIntOr(pair + 4, 0);
  }
  return 0;
}

int32_t FirstLotState(int32_t lot_id) {
  uint32_t begin = 0;
  uint32_t end = 0;
  if (!LotStateBounds(begin, end)) return 0;
  // A whole copy costs about one guarded read; a pair at a time costs two reads a
  // pair, and the walker asks once per lot button. A copy that faults (a page of
  // the array gone) falls back to the pair walk, which skips what it cannot read.
  const uint32_t pairs = PairCount(begin, end);
  const uint32_t bytes = pairs * kLotStatePairBytes;
  int32_t words[2 * kMaxLotStateBytes / kLotStatePairBytes];
  if (begin > UINT32_MAX - bytes || !SafeRead(begin, words, bytes)) return StateOfPairs(begin, end, lot_id);
  for (uint32_t i = 0; i < pairs; ++i) {
    if (words[2 * i] == lot_id) return words[2 * i + 1];
  }
  return 0;
}

}  // namespace

const TravelScreenRow TravelScreenTable[kTravelScreenRowCount] = {
    {"cWinStudiotown", 324, 9, 364, kStudiotownMasks, 1},
    {"cWinMagicland", 348, 7, 380, kMagiclandMasks, 0},
    {"cWinVacation", 320, 7, 352, kDefaultTabMasks, 1},
    {"cWinDowntown", 320, 7, 352, kDefaultTabMasks, 1},
};

const uint32_t kDefaultTabMasks[kDefaultTabMaskCount] = {16, 32, 8, 4, 2, 64, 1};

const TravelScreenRow* FindTravelScreenRow(uint32_t window) {
  if (window == 0) return nullptr;
  for (const TravelScreenRow& row : TravelScreenTable) {
    if (IsA(window, row.class_name)) return &row;
  }
  return nullptr;
}

bool IsStudiotown(uint32_t window) { return IsA(window, TravelScreenTable[0].class_name); }

uint32_t TravelScreenOf(uint32_t window) {
  ParentClimb climb;
  for (int seen = 0; seen < kTravelClimbWindows && window != 0; ++seen) {
    if (FindTravelScreenRow(window) != nullptr) return window;
    if (IsA(window, kNeighborhoodClass)) return ReadByteOr(window + kNeighborhoodNotTravel, 0) != 0 ? 0 : window;
    window = ClimbToParent(climb, window);
  }
  return 0;
}

std::vector<LotTabPair> LotButtonsLeftToRight(uint32_t screen) {
  if (screen == 0) return {};
  const TravelScreenRow* row = FindTravelScreenRow(screen);
  return row != nullptr ? TabsOfRow(screen, *row) : TabsLeftToRight(screen);
}

uint32_t TravelFilterMask(uint32_t screen) {
  if (screen == 0) return 0;
  const TravelScreenRow* row = FindTravelScreenRow(screen);
  return static_cast<uint32_t>(ReadIntOr(screen + (row != nullptr ? row->filter_offset : kDefaultFilterOffset), 0));
}

std::string LotButtonName(uint32_t lot_button) { return ReadGameStringUtf8(lot_button + kLotButtonName); }

uint32_t LotButtonKindMask(uint32_t lot_button) {
  return static_cast<uint32_t>(ReadIntOr(lot_button + kLotButtonKinds, 0));
}

int32_t LotButtonLotId(uint32_t lot_button) { return ReadIntOr(lot_button + kLotButtonLotId, -1); }

bool IsLotInUse(int32_t lot_id) { return FirstLotState(lot_id) == kLotStateInUse; }

int32_t LotStateOf(int32_t lot_id) { return FirstLotState(lot_id); }

int32_t LotStateOfPairByPair(int32_t lot_id) {
  uint32_t begin = 0;
  uint32_t end = 0;
  return LotStateBounds(begin, end) ? StateOfPairs(begin, end, lot_id) : 0;
}

bool IsLotListed(uint32_t screen, int32_t lot_id) {
  const TravelScreenRow* row = FindTravelScreenRow(screen);
  if (row != nullptr && row->all_lots_listed != 0) return true;
  return IsLotInUse(lot_id);
}

std::string LotCardText(uint32_t lot_button) {
  if (!IsTextCaptureHooked() || !SignatureOk(kLotPopupFill)) return {};
  const uint32_t popup = ReadPointerOr(GameAddress(kGameLotCardPopup), 0);
  if (popup == 0 || !IsA(popup, kLotPopupClass)) return {};
  StartTextCapture();
  const bool filled = CallGameFunction(kLotPopupFill, GameCallForm::kThiscall, popup,
                                       {lot_button + kLotButtonCardFirst, lot_button + kLotButtonCardSecond, 1});
  // Disarmed whatever happened, so no later text lands in this capture.
  std::string text = StopTextCapture();
  if (!filled) {
    LogLine("lot card: popup fill crashed for %p", reinterpret_cast<void*>(static_cast<uintptr_t>(lot_button)));
    return {};
  }
  return text;
}
