/*
 * Builds the travel-related windows and game memory that the mod reads. These are travel screens
 * whose tab pointers and filter lie at per-class offsets taken from kLayouts, the neighbourhood
 * window, chains of plain windows, and the lot-state array, reached through a holder block hung
 * off the game root. InstallLotPopup stores a popup window in the popup global and answers calls
 * of the game's Fill function with a recorder. When a card is scripted, the recorder also passes
 * the card text through the mod's CountLines detour. SetTextCaptureLive decides whether that hook
 * has a fake original to call, and the destructor turns it off again.
 */
#include "fakegame/fake_travel.h"

#include "fakegame/fake_lot.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"

namespace {

// The game's travel screen layouts: where the tab pointers and the filter lie.
struct ScreenLayout {
  const char* class_name;
  uint32_t tabs;
  uint32_t filter;
};
// A class not listed here gets no tab array and the neighbourhood's filter offset.
constexpr ScreenLayout kLayouts[] = {
    {"cWinStudiotown", 324, 364},
    {"cWinMagicland", 348, 380},
    {"cWinVacation", 320, 352},
    {"cWinDowntown", 320, 352},
};
constexpr uint32_t kNeighborhoodFilter = 492;
constexpr uint32_t kNeighborhoodNotTravel = 389;

constexpr uint32_t kRootStatesHolder = 36;
constexpr uint32_t kStatesBegin = 384;
constexpr uint32_t kStatesEnd = 388;
constexpr uint32_t kHolderBytes = 400;

constexpr uint32_t kPopupGlobal = 0xA65324;
constexpr uint32_t kFillFunction = 0x492820;
constexpr uint32_t kCardFirst = 480;  // the lot button's first card record
constexpr uint32_t kPage = 0x1000;

// Stands in for the font's CountLines: every text measures two lines, whatever its bytes.
uint32_t FakeCountLines(uint32_t, uint32_t, int32_t, uint32_t) { return 2; }

}  // namespace

FakeTravel::FakeTravel(FakeGame& game, FakeWindows& windows) : game_(game), w_(windows) {}

FakeTravel::~FakeTravel() { SetTextCaptureLive(false); }

// 0 means no tab array; NewTravelScreen then makes the tabs without storing their pointers.
uint32_t FakeTravel::TabArrayOffset(const std::string& class_name) {
  for (const ScreenLayout& l : kLayouts)
    if (class_name == l.class_name) return l.tabs;
  return 0;
}

uint32_t FakeTravel::FilterOffset(const std::string& class_name) {
  for (const ScreenLayout& l : kLayouts)
    if (class_name == l.class_name) return l.filter;
  return kNeighborhoodFilter;
}

uint32_t FakeTravel::NewTab(uint32_t parent, const std::string& text, int32_t left) {
  const uint32_t tab = w_.NewWindow("cTSWinBtn", parent);
  w_.SetText(tab, text);
  // Each tab is 40 wide and 20 high; a left edge of 100 gives (100, 10) to (140, 30).
  w_.SetRect(tab, {left, 10, left + 40, 30});
  return tab;
}

FakeTravelScreen FakeTravel::NewTravelScreen(const std::string& class_name, uint32_t parent,
                                             const std::vector<FakeTab>& tabs, uint32_t filter) {
  FakeTravelScreen screen;
  screen.window = w_.NewWindow(class_name, parent);
  w_.SetRect(screen.window, {0, 0, 800, 600});
  const uint32_t array = TabArrayOffset(class_name);
  for (size_t i = 0; i < tabs.size(); ++i) {
    const uint32_t tab = NewTab(screen.window, tabs[i].text, tabs[i].left);
    // The i-th tab pointer goes at array + 4*i; for cWinMagicland's second tab, that is 348 + 4 =
    // 352.
    if (array != 0) w_.SetU32(screen.window, array + 4 * static_cast<uint32_t>(i), tab);
    screen.tabs.push_back(tab);
  }
  SetFilter(screen.window, class_name, filter);
  return screen;
}

void FakeTravel::SetFilter(uint32_t screen, const std::string& class_name, uint32_t filter) {
  w_.SetU32(screen, FilterOffset(class_name), filter);
}

uint32_t FakeTravel::NewNeighborhood(uint32_t parent, bool not_travel) {
  const uint32_t window = w_.NewWindow("cWinNeighborhoodUL", parent);
  w_.SetU8(window, kNeighborhoodNotTravel, not_travel ? 1 : 0);
  return window;
}

uint32_t FakeTravel::NewNest(uint32_t parent, int levels) {
  // Each level is a child of the previous one; a level count of 0 or less returns parent
  // unchanged.
  for (int i = 0; i < levels; ++i) parent = w_.NewWindow("cTSWin", parent);
  return parent;
}

uint32_t FakeTravel::Holder() {
  // The holder is allocated once, on first need, and its address is written into the root at +36;
  // later calls reuse it.
  if (holder_ == 0) {
    holder_ = game_.Alloc(kHolderBytes);
    game_.WriteU32(FakeGameRoot(game_) + kRootStatesHolder, holder_);
  }
  return holder_;
}

void FakeTravel::SetLotStateBounds(uint32_t begin, uint32_t end) {
  game_.WriteU32(Holder() + kStatesBegin, begin);
  game_.WriteU32(Holder() + kStatesEnd, end);
}

uint32_t FakeTravel::SetLotStates(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  // Each pair takes 8 bytes, the id and then the state. The block has 8 bytes more than the pairs
  // need, and end is begin + bytes, so an empty list gives begin == end.
  const uint32_t bytes = static_cast<uint32_t>(pairs.size() * 8);
  const uint32_t begin = game_.Alloc(bytes + 8);
  for (size_t i = 0; i < pairs.size(); ++i) {
    game_.WriteU32(begin + 8 * static_cast<uint32_t>(i), static_cast<uint32_t>(pairs[i].first));
    game_.WriteU32(begin + 8 * static_cast<uint32_t>(i) + 4, static_cast<uint32_t>(pairs[i].second));
  }
  SetLotStateBounds(begin, begin + bytes);
  return begin;
}

uint32_t FakeTravel::SetLotStatesBeforeUnreadablePage(const std::vector<std::pair<int32_t, int32_t>>& pairs,
                                                      int unreadable) {
  // Covers only the pairs before the unreadable ones; for example, 5 pairs with 2 unreadable give
  // 24 bytes.
  const uint32_t readable_bytes = static_cast<uint32_t>((pairs.size() - static_cast<size_t>(unreadable)) * 8);
  const uint32_t area = game_.Alloc(readable_bytes + 3 * kPage);
  // gone is the first page boundary at or after area + readable_bytes, and begin lies
  // readable_bytes below it. With area 0x10010 and 24 bytes, gone is 0x11000 and begin is 0x10FE8.
  // The readable pairs end exactly at the boundary, and the rest fall on the page protected below.
  const uint32_t gone = (area + readable_bytes + kPage - 1) & ~(kPage - 1);
  const uint32_t begin = gone - readable_bytes;
  for (size_t i = 0; i < pairs.size(); ++i) {
    game_.WriteU32(begin + 8 * static_cast<uint32_t>(i), static_cast<uint32_t>(pairs[i].first));
    game_.WriteU32(begin + 8 * static_cast<uint32_t>(i) + 4, static_cast<uint32_t>(pairs[i].second));
  }
  game_.Protect(gone, kPage, PageAccess::kNone);
  // The bounds cover every pair, so the end lies inside the protected page.
  SetLotStateBounds(begin, begin + static_cast<uint32_t>(pairs.size() * 8));
  return begin;
}

uint32_t FakeTravel::InstallLotPopup(const std::string& class_name) {
  const uint32_t popup = w_.NewWindow(class_name);
  game_.SetGlobal(kPopupGlobal, popup);
  game_.OnGameCall(kFillFunction, [this](const GameCall& call) -> uint32_t {
    // Each Fill call is recorded with its this pointer and first three arguments, whatever is
    // scripted.
    fill_calls_.push_back({static_cast<uint32_t>(call.self), static_cast<uint32_t>(call.args[0]),
                           static_cast<uint32_t>(call.args[1]), static_cast<uint32_t>(call.args[2])});
    if (lays_out_) {
      // The game measures the card's text with its font while laying it out.
      const auto own = cards_.find(static_cast<uint32_t>(call.args[0]) - kCardFirst);
      const std::string& card = own != cards_.end() ? own->second : card_;
      // The card goes through the mod's own CountLines detour, as the game's font call would, so
      // any text the mod captures comes from this card.
      CountLinesDetour(0, game_.NewText(card), static_cast<int32_t>(card.size()), 0);
    }
    // The fault comes after recording and layout, so the call appears in fill_calls and the card
    // was already measured.
    if (fault_after_) FakeGame::Fault();
    return 0;
  });
  return popup;
}

void FakeTravel::SetFillRowMatched(bool matched) {
  for (const FakeSignature& s : FakeSignatures()) {
    if (s.game_address != kFillFunction) continue;
    // For each signature row of Fill, matched writes the bytes that row expects. Otherwise the
    // entry gets a return followed by four no-ops instead.
    if (matched) {
      game_.WriteSignature(s.row);
    } else {
      game_.WriteBytes(FakeGame::Rebase(kFillFunction), {0xC3, 0x90, 0x90, 0x90, 0x90});
    }
  }
  // The rows are checked again at once, so the mod's signature state matches the new bytes before
  // Fill is next called.
  CheckSignatures(kFakeImageBase);
}

void FakeTravel::SetTextCaptureLive(bool live) {
  HookOverrides& hooks = MutableHooks();
  hooks.count_lines_hooked = live;
  // When not live, the hook is marked unhooked with a null original.
  hooks.count_lines_original = live ? &FakeCountLines : nullptr;
  // Every change also disarms capture and drops captured text, so text captured before the change
  // is not seen after it.
  hooks.capture_armed = false;
  hooks.captured_text.clear();
}

void FakeTravel::ScriptCard(const std::string& text, bool fault_after_layout) {
  card_ = text;
  // Scripting a card turns layout back on after ScriptNoCard.
  lays_out_ = true;
  fault_after_ = fault_after_layout;
}

void FakeTravel::ScriptCardFor(uint32_t lot_button, const std::string& text) { cards_[lot_button] = text; }

void FakeTravel::ScriptNoCard() {
  // Also clears the fault, so Fill only records the call and returns 0; cards set per button stay
  // in place for a later ScriptCard.
  lays_out_ = false;
  fault_after_ = false;
}
