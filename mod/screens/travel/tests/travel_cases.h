// The travel screens, their filter tabs, the lot states and the lot card over the
// fake game, and a travel screen end to end through the real walker, describer
// and press description. Included by the native test program (fake address space,
// fake guard, under the sanitizers) and by the Windows one (real pages below
// 4 GiB, the real exception guard).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_travel.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "mod/screens/travel/travel_screens.h"

namespace travel_cases {

// Only declared here. The program that includes this header must define both, since the end-to-end
// cases read and clear spoken lines through them.
std::vector<std::string> SpokenTexts();
void ClearSpoken();

// Formats the address the way printf's %p does on this platform, so an expected log line matches
// however pointers are printed there.
inline std::string PointerText(uint32_t address) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", reinterpret_cast<void*>(static_cast<uintptr_t>(address)));
  return text;
}

// The four travel screen classes. Index 0 is the only one for which IsStudiotown holds, as the
// second case checks.
const char* const kTravelClasses[] = {"cWinStudiotown", "cWinMagicland", "cWinVacation", "cWinDowntown"};

class TravelTest : public ::testing::Test {
 protected:
  // Every case starts with a working fake game and an empty log capture.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    LogCapture::Clear();
  }
  // Restores the seam table and drops description caches, so replaced entries or cached texts from
  // one case do not reach the next.
  void TearDown() override {
    RestoreScreenNeighbours();
    ClearDescriptionCaches();
  }

  // Gives tab i the text texts[i] and a left edge of 100 + 50·i (100, 150, 200 and so on), so the
  // tabs stand left to right in the given order.
  std::vector<FakeTab> Tabs(const std::vector<std::string>& texts) {
    std::vector<FakeTab> tabs;
    for (size_t i = 0; i < texts.size(); ++i) tabs.push_back({texts[i], 100 + 50 * static_cast<int32_t>(i)});
    return tabs;
  }
  // Masks and TabWindows split the pairs into their two halves, so each half can be compared on
  // its own.
  std::vector<uint32_t> Masks(const std::vector<LotTabPair>& pairs) {
    std::vector<uint32_t> masks;
    for (const LotTabPair& p : pairs) masks.push_back(p.mask);
    return masks;
  }
  std::vector<uint32_t> TabWindows(const std::vector<LotTabPair>& pairs) {
    std::vector<uint32_t> windows;
    for (const LotTabPair& p : pairs) windows.push_back(p.tab);
    return windows;
  }

  // Declared in this order because members are built in declaration order: w_ needs game_, and t_
  // needs both.
  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  FakeTravel t_{game_, w_};
};

// ---- which window is a travel screen ----

using TravelScreens = TravelTest;

// Builds a chain of windows from a downtown screen down to a lot button and checks how far up
// TravelScreenOf climbs. A button 11 levels down still finds the screen, but one 12 levels down
// does not. A neighbourhood met on the way ends the climb: it is the answer when its flag byte is
// clear, and the result is 0 when the byte is set.
TEST_F(TravelScreens, TheClimbLooksAtTwelveWindowsAndANeighbourhoodEndsIt) {
  struct Case {
    const char* name;
    int below;                // levels from the screen down to the lot button
    int neighbourhood_at;     // levels below the screen; 0: none
    bool not_travel;          // the neighbourhood's byte +389
    const char* expected;     // "screen", "neighbourhood" or "none"
  } cases[] = {
      {"11 levels below", 11, 0, false, "screen"},
      {"12 levels below", 12, 0, false, "none"},
      {"the screen itself", 0, 0, false, "screen"},
      {"a neighbourhood with +389 set in between", 5, 3, true, "none"},
      {"a neighbourhood with +389 clear in between", 5, 3, false, "neighbourhood"},
  };
  for (const Case& c : cases) {
    const uint32_t screen = w_.NewWindow("cWinDowntown", w_.root());
    uint32_t neighbourhood = 0;
    uint32_t holder = screen;
    if (c.neighbourhood_at > 0) {
      // The first nest stops one level above the neighbourhood, and the second fills the rest so
      // the button stands "below" levels deep. For example, below 5 with the neighbourhood at 3
      // gives nests of 2 and 1.
      holder = t_.NewNest(screen, c.neighbourhood_at - 1);
      neighbourhood = t_.NewNeighborhood(holder, c.not_travel);
      holder = t_.NewNest(neighbourhood, c.below - c.neighbourhood_at - 1);
    } else if (c.below > 0) {
      holder = t_.NewNest(screen, c.below - 1);
    }
    // With below 0 the screen itself stands in for the button, so a screen is its own travel
    // screen.
    const uint32_t button = c.below == 0 ? screen : w_.NewLotButton(holder, 1);
    const uint32_t expected = std::string(c.expected) == "screen"          ? screen
                              : std::string(c.expected) == "neighbourhood" ? neighbourhood
                                                                           : 0u;
    EXPECT_EQ(TravelScreenOf(button), expected) << c.name;
  }
  // A null or unreadable window gives 0 rather than a fault.
  EXPECT_EQ(TravelScreenOf(0), 0u);
  EXPECT_EQ(TravelScreenOf(w_.UnreadableAddress()), 0u);
}

// Each class finds its own row, and a neighbourhood class finds none. A class derived from
// cWinDowntown gets cWinDowntown's row, so the lookup follows class ancestry, not just the exact
// name.
TEST_F(TravelScreens, EachClassFindsItsOwnRowAndOnlyStudioTownIsStudioTown) {
  for (int i = 0; i < 4; ++i) {
    const uint32_t screen = w_.NewWindow(kTravelClasses[i], w_.root());
    const TravelScreenRow* row = FindTravelScreenRow(screen);
    ASSERT_NE(row, nullptr) << kTravelClasses[i];
    EXPECT_STREQ(row->class_name, kTravelClasses[i]);
    EXPECT_EQ(IsStudiotown(screen), i == 0) << kTravelClasses[i];
    EXPECT_EQ(TravelScreenOf(w_.NewLotButton(screen, 1)), screen);
  }
  EXPECT_EQ(FindTravelScreenRow(w_.NewWindow("cWinNeighborhoodUL", w_.root())), nullptr);
  EXPECT_EQ(FindTravelScreenRow(0), nullptr);
  // A subclass of a travel screen is that travel screen.
  const uint32_t derived = w_.NewWindowOf(w_.Class("cWinDowntownEx", {"cWinDowntown", "cTSWin"}), w_.root());
  ASSERT_NE(FindTravelScreenRow(derived), nullptr);
  EXPECT_STREQ(FindTravelScreenRow(derived)->class_name, "cWinDowntown");
}

// Each row reads the filter at its own offset. cWinNeighborhoodUL has no row but still gets its
// filter back, read at the offset used when no row matches.
TEST_F(TravelScreens, TheFilterIsReadAtEachRowsOffsetElse492) {
  struct Case {
    const char* cls;
    uint32_t filter;
  } cases[] = {{"cWinStudiotown", 0x20}, {"cWinMagicland", 0x1000}, {"cWinVacation", 0x11},
               {"cWinDowntown", 0x40}, {"cWinNeighborhoodUL", 0x8}};
  for (const Case& c : cases) {
    const FakeTravelScreen screen = t_.NewTravelScreen(c.cls, w_.root(), Tabs({"A", "B"}), c.filter);
    EXPECT_EQ(TravelFilterMask(screen.window), c.filter) << c.cls;
  }
  EXPECT_EQ(TravelFilterMask(0), 0u);
  EXPECT_EQ(TravelFilterMask(w_.UnreadableAddress()), 0u);
  // A mask with every bit set comes back as it stands, so it cannot be mistaken for a failed read,
  // which gives 0.
  const uint32_t negative = t_.NewTravelScreen("cWinDowntown", w_.root(), {}, 0xFFFFFFFFu).window;
  EXPECT_EQ(TravelFilterMask(negative), 0xFFFFFFFFu) << "every bit, not a failed read";
}

// The title asks where to go while any tab is shown and becomes a view title once every tab is
// hidden. A neighbourhood with four tabs and its flag byte clear is titled as Old Town, and one
// with the byte set is not.
TEST_F(TravelScreens, TheTitleFollowsTheScreenAndWhetherATabIsShown) {
  const FakeTravelScreen downtown = t_.NewTravelScreen("cWinDowntown", w_.root(), Tabs({"A", "B", "C"}));
  EXPECT_EQ(ScreenTitle(downtown.window), "Downtown, where to?");
  for (uint32_t tab : downtown.tabs) w_.SetShown(tab, false);
  EXPECT_EQ(ScreenTitle(downtown.window), "Downtown view");
  // The neighbourhood acting as a travel screen, its tabs found without a row.
  const uint32_t old_town = t_.NewNeighborhood(w_.root(), false);
  for (int i = 0; i < 4; ++i) t_.NewTab(old_town, "tab", 10 * i);
  EXPECT_EQ(ScreenTitle(old_town), "Old Town, where to?");
  EXPECT_NE(ScreenTitle(t_.NewNeighborhood(w_.root(), true)), "Old Town, where to?");
}

// Lot id, kind mask and name each have a neutral value for a null or unreadable button: -1, 0 and
// an empty name. The -1 keeps a failed read apart from lot id 0, which the lot state cases use as
// a real id.
TEST_F(TravelScreens, ALotButtonsFieldsAndTheirNeutralValues) {
  const uint32_t button = w_.NewLotButton(w_.root(), 17, "Caf\xE9 Goth house, a long name", 0x24);
  EXPECT_EQ(LotButtonLotId(button), 17);
  EXPECT_EQ(LotButtonKindMask(button), 0x24u);
  EXPECT_FALSE(LotButtonName(button).empty());
  EXPECT_EQ(LotButtonName(w_.NewLotButton(w_.root(), 3, "Elm")), "Elm");
  for (uint32_t unreadable : {0u, w_.UnreadableAddress()}) {
    EXPECT_EQ(LotButtonLotId(unreadable), -1);
    EXPECT_EQ(LotButtonKindMask(unreadable), 0u);
    EXPECT_EQ(LotButtonName(unreadable), "");
  }
}

// ---- the filter tabs ----

using FilterTabs = TravelTest;

// Studio Town's row reads nine tab slots in table order, each with a fixed mask. A null or
// unreadable third slot drops that tab together with its mask 4, leaving eight pairs with no mask
// shifted onto another tab.
TEST_F(FilterTabs, ARowsTabsComeInTableOrderWithTheirOwnMasksAndGapsSkipped) {
  const std::vector<std::string> nine = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  struct Case {
    const char* name;
    uint32_t third;  // what the third slot holds: 0 keeps the tab
    bool dangling;   // the third slot points at an unreadable page
  } cases[] = {{"all nine", 0, false}, {"third pointer null", 1, false}, {"third pointer unreadable", 1, true}};
  for (const Case& c : cases) {
    FakeTravelScreen screen = t_.NewTravelScreen("cWinStudiotown", w_.root(), Tabs(nine));
    std::vector<uint32_t> windows = screen.tabs;
    std::vector<uint32_t> masks = {32, 8, 4, 2, 64, 128, 256, 512, 1024};
    if (c.third != 0) {
      // Overwrites the screen's third tab slot, so the expected windows and masks both lose their
      // third entry.
      w_.SetU32(screen.window, 324 + 8, c.dangling ? w_.UnreadableAddress() : 0u);
      windows.erase(windows.begin() + 2);
      masks.erase(masks.begin() + 2);
    }
    const std::vector<LotTabPair> tabs = LotButtonsLeftToRight(screen.window);
    EXPECT_EQ(TabWindows(tabs), windows) << c.name;
    EXPECT_EQ(Masks(tabs), masks) << c.name;
  }
  EXPECT_TRUE(LotButtonsLeftToRight(0).empty());
}

// The other three rows each read seven tabs. Their left edges fall from 700 to 400, yet the result
// keeps array order, so a row's tabs are never sorted by position.
TEST_F(FilterTabs, EveryRowReadsItsOwnArrayAndMasks) {
  struct Case {
    const char* cls;
    std::vector<uint32_t> masks;
  } cases[] = {
      {"cWinMagicland", {4096, 32, 8, 4, 2, 64, 2048}},
      {"cWinVacation", {16, 32, 8, 4, 2, 64, 1}},
      {"cWinDowntown", {16, 32, 8, 4, 2, 64, 1}},
  };
  for (const Case& c : cases) {
    // The tabs in the array stand right to left: a row's order is the array's.
    std::vector<FakeTab> tabs;
    for (int i = 0; i < 7; ++i) tabs.push_back({"tab " + std::to_string(i), 700 - 50 * i});
    const FakeTravelScreen screen = t_.NewTravelScreen(c.cls, w_.root(), tabs);
    const std::vector<LotTabPair> found = LotButtonsLeftToRight(screen.window);
    EXPECT_EQ(TabWindows(found), screen.tabs) << c.cls;
    EXPECT_EQ(Masks(found), c.masks) << c.cls;
  }
}

// Without a row, the screen's tab row is searched for. Its labelled buttons are sorted by left
// edge, a second button at an already taken left edge is dropped, empty texts are skipped and at
// most seven are kept. For example, eight tabs at 100 to 800 keep a to g and lose h at 800.
TEST_F(FilterTabs, WithoutARowTheLabelledRowIsSortedDeduplicatedAndCutToSeven) {
  struct Case {
    const char* name;
    std::vector<FakeTab> tabs;     // children of the tab row, in child order
    std::vector<size_t> expected;  // indexes into tabs, in result order
  } cases[] = {
      {"two tabs at one left edge", {{"A", 10}, {"B", 30}, {"A again", 10}, {"C", 50}, {"D", 70}}, {0, 1, 3, 4}},
      {"eight labelled tabs, out of order",
       {{"h", 800}, {"a", 100}, {"c", 300}, {"b", 200}, {"e", 500}, {"d", 400}, {"g", 700}, {"f", 600}},
       {1, 3, 2, 5, 4, 7, 6}},
      {"an empty text is no tab", {{"A", 10}, {"", 5}, {"B", 30}, {"C", 50}, {"D", 70}}, {0, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const uint32_t screen = t_.NewNeighborhood(w_.root(), false);
    const uint32_t row = t_.NewNest(screen, 2);
    // A lot button in the row is never counted as a tab.
    w_.NewLotButton(row, 4, "not a tab");
    std::vector<uint32_t> made;
    for (const FakeTab& tab : c.tabs) made.push_back(t_.NewTab(row, tab.text, tab.left));
    std::vector<uint32_t> expected;
    for (size_t i : c.expected) expected.push_back(made[i]);
    // The masks are the first N defaults, N being the number of tabs found; four tabs, for
    // example, take 16, 32, 8 and 4.
    const std::vector<uint32_t> masks(std::begin(kDefaultTabMasks), std::begin(kDefaultTabMasks) + expected.size());
    const std::vector<LotTabPair> found = LotButtonsLeftToRight(screen);
    EXPECT_EQ(TabWindows(found), expected) << c.name;
    EXPECT_EQ(Masks(found), masks) << c.name;
  }
  const std::vector<uint32_t> defaults(std::begin(kDefaultTabMasks), std::end(kDefaultTabMasks));
  EXPECT_EQ(defaults, (std::vector<uint32_t>{16, 32, 8, 4, 2, 64, 1}));
}

TEST_F(FilterTabs, TheRowSearchCountsLabelledButtonsButNeverLotButtons) {
  // Three labelled tabs beside labelled lot buttons are no tab row; inside a lot
  // button nothing is looked at; the row deeper down is found.
  const uint32_t screen = w_.NewWindow("cWinNeighborhoodUL", w_.root());
  const uint32_t near = t_.NewNest(screen, 1);
  for (int i = 0; i < 3; ++i) t_.NewTab(near, "near", 10 * i);
  for (int i = 0; i < 3; ++i) w_.SetText(w_.NewLotButton(near, i, "lot"), "a lot's text");
  const uint32_t lot = w_.NewLotButton(screen, 9, "holder");
  for (int i = 0; i < 4; ++i) t_.NewTab(lot, "inside a lot", 10 * i);
  // The row three levels below near has tabs at lefts 100, 90, 80 and 70. Sorting by left edge
  // returns them in reverse order of creation.
  const uint32_t row = t_.NewNest(near, 3);
  std::vector<uint32_t> tabs;
  for (int i = 0; i < 4; ++i) tabs.push_back(t_.NewTab(row, "far", 100 - 10 * i));
  EXPECT_EQ(TabWindows(LotButtonsLeftToRight(screen)), (std::vector<uint32_t>{tabs[3], tabs[2], tabs[1], tabs[0]}));
}

TEST_F(FilterTabs, TheRowSearchCountsEachButtonOfALoopingListOnce) {
  // Three labelled tabs read over and over are three, and a child leading back to
  // the screen is not searched again: the row looked at after them is found.
  const uint32_t screen = w_.NewWindow("cWinNeighborhoodUL", w_.root());
  const uint32_t row = t_.NewNest(screen, 2);
  std::vector<uint32_t> tabs;
  for (int i = 0; i < 4; ++i) tabs.push_back(t_.NewTab(row, "far", 100 - 10 * i));
  const uint32_t near = t_.NewNest(screen, 1);
  for (int i = 0; i < 3; ++i) t_.NewTab(near, "near", 10 * i);
  w_.AddChild(t_.NewNest(near, 1), screen);
  // Puts the screen's parent back to the root after it was added as a child below near.
  w_.SetParent(screen, w_.root());
  w_.LoopChildList(near, 0);
  w_.SetChildCount(near, 4000);
  // Even with near's child list looping and claiming 4000 children, the search ends and still
  // reaches the far row.
  EXPECT_EQ(TabWindows(LotButtonsLeftToRight(screen)), (std::vector<uint32_t>{tabs[3], tabs[2], tabs[1], tabs[0]}));
}

// The search looks at 500 windows, counting the screen. With 499 windows before the row, the row
// is the 500th and is found; with 500 before it, the row would be the 501st and is not.
TEST_F(FilterTabs, TheRowSearchLooksAtFiveHundredWindows) {
  struct Case {
    int examined_before;  // windows examined before the tab row
    bool found;
  } cases[] = {{498, true}, {499, true}, {500, false}};
  for (const Case& c : cases) {
    const uint32_t screen = w_.NewWindow("cWinNeighborhoodUL", w_.root());
    // The screen and a chain below it: the row is the chain's last window.
    const uint32_t row = t_.NewNest(screen, c.examined_before);
    for (int i = 0; i < 4; ++i) t_.NewTab(row, "tab", 10 * i);
    EXPECT_EQ(LotButtonsLeftToRight(screen).size(), c.found ? 4u : 0u) << c.examined_before;
  }
  // A wide tree of panels with three labelled buttons and an unlabelled one each.
  const uint32_t wide = w_.NewWindow("cTSWin", w_.root());
  for (int i = 0; i < 200; ++i) {
    const uint32_t panel = t_.NewNest(wide, 1);
    for (int b = 0; b < 4; ++b) t_.NewTab(panel, b < 3 ? "x" : "", 10 * b);
  }
  EXPECT_TRUE(LotButtonsLeftToRight(wide).empty());
}

// ---- the lot states ----

using LotStates = TravelTest;

// The first pair with a given id sets its state, and later duplicates are ignored: 7 reads 2, not
// 0, and 9 reads 0. An id with no pair reads 0. Only state 2 counts as in use, so id 0 with state
// 5 is not in use.
TEST_F(LotStates, TheFirstPairWithTheIdDecides) {
  t_.SetLotStates({{4, 1}, {7, 2}, {7, 0}, {9, 0}, {9, 2}, {0, 5}});
  struct Case {
    int32_t id;
    int32_t state;
  } cases[] = {{7, 2}, {9, 0}, {4, 1}, {0, 5}, {8, 0}, {-1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(LotStateOf(c.id), c.state) << c.id;
    EXPECT_EQ(IsLotInUse(c.id), c.state == 2) << c.id;
  }
}

// Pairs take 8 bytes each. A range of 8000 bytes (1000 pairs, the last with id 1999) is read,
// while 8008 bytes is refused. An end before the begin, an empty range and a null begin all mean
// no lot in use. A range that ends inside a pair still reads that pair whole.
TEST_F(LotStates, AnImplausibleOrMissingArrayMeansNoLotInUse) {
  std::vector<std::pair<int32_t, int32_t>> full;
  for (int32_t i = 0; i < 1001; ++i) full.push_back({1000 + i, 2});
  const uint32_t begin = t_.SetLotStates(full);  // 8008 bytes, the last id 2000
  struct Case {
    const char* name;
    uint32_t begin;
    uint32_t end;
    int32_t id;
    bool in_use;
  } cases[] = {
      {"8000 bytes, the last pair", begin, begin + 8000, 1999, true},
      {"8008 bytes", begin, begin + 8008, 1000, false},
      {"end before begin", begin + 8, begin, 1001, false},
      {"empty", begin, begin, 1000, false},
      {"begin null", 0, 16, 1000, false},
      {"a pair cut short by the end is read whole", begin, begin + 4, 1000, true},
  };
  for (const Case& c : cases) {
    t_.SetLotStateBounds(c.begin, c.end);
    EXPECT_EQ(IsLotInUse(c.id), c.in_use) << c.name;
    EXPECT_EQ(LotStateOf(c.id), c.in_use ? 2 : 0) << c.name;
    EXPECT_EQ(LotStateOfPairByPair(c.id), c.in_use ? 2 : 0) << c.name;
  }
  // With valid bounds restored, a zeroed or unreadable holder word and a zeroed root global each
  // still mean no lot in use.
  t_.SetLotStateBounds(begin, begin + 16);
  game_.WriteU32(FakeGameRoot(game_) + 36, 0);
  EXPECT_FALSE(IsLotInUse(1000)) << "no holder";
  game_.WriteU32(FakeGameRoot(game_) + 36, w_.UnreadableAddress());
  EXPECT_FALSE(IsLotInUse(1000)) << "an unreadable holder";
  game_.SetGlobal(0xA67044, 0);
  EXPECT_FALSE(IsLotInUse(1000)) << "no root";
}

// The whole copy and the pair walk give the same answers, also when the copy
// faults on an unreadable page and the walk reads an unreadable id as 0.
TEST_F(LotStates, TheWholeCopyAnswersAsThePairWalk) {
  std::mt19937 random(23);
  for (int round = 0; round < 40; ++round) {
    // Forty seeded rounds draw 1 to 120 pairs with ids 0 to 39 and states 0 to 3. In rounds
    // divisible by 3, an unreadable page follows the drawn number of pairs when that number is
    // above 0. In rounds with remainder 1, the end is cut 3 bytes into the last pair.
    std::vector<std::pair<int32_t, int32_t>> pairs(1 + random() % 120);
    for (auto& p : pairs) p = {static_cast<int32_t>(random() % 40), static_cast<int32_t>(random() % 4)};
    const int unreadable = round % 3 == 0 ? static_cast<int>(random() % pairs.size()) : 0;
    if (unreadable > 0) {
      t_.SetLotStatesBeforeUnreadablePage(pairs, unreadable);
    } else {
      const uint32_t begin = t_.SetLotStates(pairs);
      if (round % 3 == 1) t_.SetLotStateBounds(begin, begin + 8 * static_cast<uint32_t>(pairs.size()) - 3);
    }
    // Ids -1 and 40 lie outside the drawn range, so ids without any pair are compared too.
    for (int32_t id = -1; id < 41; ++id) {
      ASSERT_EQ(LotStateOf(id), LotStateOfPairByPair(id)) << "round " << round << " id " << id;
      ASSERT_EQ(IsLotInUse(id), LotStateOfPairByPair(id) == 2) << "round " << round << " id " << id;
    }
  }
}

// Only the cWinMagicland screen limits its list to lots in state 2. The other three list a lot in
// any state or with no pair, even with the array's root unreadable. A screen with no row lists
// only lots in use.
TEST_F(LotStates, MagicTownListsOnlyLotsInUseTheOtherScreensEveryLot) {
  t_.SetLotStates({{5, 1}, {6, 2}});
  for (const char* cls : kTravelClasses) {
    const uint32_t screen = w_.NewWindow(cls, w_.root());
    const bool magic = std::string(cls) == "cWinMagicland";
    EXPECT_EQ(IsLotListed(screen, 5), !magic) << cls << ": state 1";
    EXPECT_TRUE(IsLotListed(screen, 6)) << cls << ": state 2";
    EXPECT_EQ(IsLotListed(screen, 8), !magic) << cls << ": no pair";
  }
  // The three screens never need the array: gone, they still list every lot.
  game_.SetGlobal(0xA67044, w_.UnreadableAddress());
  for (const char* cls : {"cWinStudiotown", "cWinVacation", "cWinDowntown"})
    EXPECT_TRUE(IsLotListed(w_.NewWindow(cls, w_.root()), 5)) << cls;
  EXPECT_FALSE(IsLotListed(w_.NewWindow("cWinNeighborhoodUL", w_.root()), 6)) << "no row: only lots in use";
}

// ---- the lot card ----

class LotCard : public TravelTest {
 protected:
  // Each card case starts with the popup installed, the fill row matched and text capture live:
  // the three preconditions that the first case breaks one at a time.
  void SetUp() override {
    TravelTest::SetUp();
    popup_ = t_.InstallLotPopup();
    t_.SetFillRowMatched(true);
    t_.SetTextCaptureLive(true);
    button_ = w_.NewLotButton(w_.root(), 12, "Smith");
    LogCapture::Clear();
  }
  uint32_t popup_ = 0;
  uint32_t button_ = 0;
};

// Each broken precondition must give an empty card with no Fill call, no log line and the capture
// left disarmed. Restoring them all reads the card again.
TEST_F(LotCard, WithoutItsPreconditionsFillIsNeverCalled) {
  t_.ScriptCard("Smith house\r\n3 bedrooms");
  struct Case {
    const char* name;
    std::function<void()> break_it;
  } cases[] = {
      {"hook missing", [this] { t_.SetTextCaptureLive(false); }},
      {"Fill row unmatched", [this] { t_.SetFillRowMatched(false); }},
      {"popup not a cWinLotPopup", [this] { t_.InstallLotPopup("cWinLotBtn"); }},
      {"no popup", [this] { game_.SetGlobal(0xA65324, 0); }},
      {"popup unreadable", [this] { game_.SetGlobal(0xA65324, w_.UnreadableAddress()); }},
  };
  for (const Case& c : cases) {
    c.break_it();
    LogCapture::Clear();
    EXPECT_EQ(LotCardText(button_), "") << c.name;
    EXPECT_TRUE(t_.fill_calls().empty()) << c.name;
    EXPECT_TRUE(LogCapture::Snapshot().empty()) << c.name;
    EXPECT_FALSE(Hooks().capture_armed) << c.name;
    // put it right again for the next case
    t_.SetTextCaptureLive(true);
    t_.SetFillRowMatched(true);
    popup_ = t_.InstallLotPopup();
  }
  LogCapture::Clear();
  EXPECT_EQ(LotCardText(button_), "Smith house\r\n3 bedrooms") << "all preconditions back";
}

// One read makes one Fill call, with the popup, the button's address plus 480 and plus 628, and 1.
// A script without a card reads as empty, also with no log line.
TEST_F(LotCard, FillLaysOutTheCardForTheButtonsTwoRecords) {
  t_.ScriptCard("Smith house\r\n3 bedrooms");
  EXPECT_EQ(LotCardText(button_), "Smith house\r\n3 bedrooms");
  ASSERT_EQ(t_.fill_calls().size(), 1u);
  const FakeFillCall& call = t_.fill_calls()[0];
  EXPECT_EQ(call.popup, popup_);
  EXPECT_EQ(call.first, button_ + 480);
  EXPECT_EQ(call.second, button_ + 628);
  EXPECT_EQ(call.third, 1u);
  EXPECT_FALSE(Hooks().capture_armed);
  EXPECT_TRUE(LogCapture::Snapshot().empty());

  t_.ScriptNoCard();
  EXPECT_EQ(LotCardText(button_), "") << "nothing laid out";
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

// A fault inside Fill gives an empty card and exactly one log line, which names the button as
// PointerText formats it.
TEST_F(LotCard, AFaultInFillIsLoggedAndTheCaptureIsDisarmed) {
  t_.ScriptCard("Smith house\r\n3 bedrooms", true);
  EXPECT_EQ(LotCardText(button_), "");
  EXPECT_EQ(t_.fill_calls().size(), 1u);
  EXPECT_EQ(LogCapture::Snapshot(),
            std::vector<std::string>{"lot card: popup fill crashed for " + PointerText(button_)});
  EXPECT_FALSE(Hooks().capture_armed) << "disarmed although Fill never returned";
  // What the game lays out next is not taken, and a new capture starts clean.
  const uint32_t later = game_.NewText("a tooltip");
  CountLinesDetour(0, later, 9, 0);
  EXPECT_FALSE(Hooks().capture_armed);
  StartTextCapture();
  EXPECT_EQ(StopTextCapture(), "");
  // The same after a card that was read.
  t_.ScriptCard("Jones house\r\n2 bedrooms");
  EXPECT_EQ(LotCardText(button_), "Jones house\r\n2 bedrooms");
  CountLinesDetour(0, later, 9, 0);
  StartTextCapture();
  EXPECT_EQ(StopTextCapture(), "");
}

// ---- a travel screen end to end ----

constexpr uint64_t kStart = 3000000;

// Runs the real UI over the fake game on a test clock starting at kStart. SetUp replaces the
// note_travel_destination seam so activations land in Destinations, and TravelTest's TearDown
// later restores the seam table.
class TravelEndToEnd : public TravelTest {
 protected:
  void SetUp() override {
    TravelTest::SetUp();
    SetClockForTests(kStart);
    ResetUiState();
    ClearSpoken();
    Neighbours().note_travel_destination = [](const std::string& name) { Destinations().push_back(name); };
    Destinations().clear();
  }
  void TearDown() override {
    ResetUiState();
    TravelTest::TearDown();
    ClearClockForTests();
    ClearSpoken();
  }
  // A function-local static, because the captureless lambda set as the seam cannot reach the
  // fixture.
  static std::vector<std::string>& Destinations() {
    static std::vector<std::string> names;
    return names;
  }
  // Advances the test clock by ms and runs one UI tick, so time moves only in steps the case
  // chooses.
  void Tick(uint64_t ms) {
    now_ += ms;
    SetClockForTests(kStart + now_);
    TickUi();
  }
  // Activates the screen and ticks at 0 and then 360 ms, then drops what was spoken so later
  // checks see only their own lines.
  void ShowAndSettle(uint32_t screen) {
    w_.SetActive(screen);
    Tick(0);
    Tick(360);
    ClearSpoken();
  }
  // Returns the first group whose first item is a lot button, or null when there is none.
  const ScreenGroup* LotGroup() const {
    for (const ScreenGroup& g : Navigator().groups)
      if (!g.items.empty() && g.items[0].kind == kItemLotButton) return &g;
    return nullptr;
  }
  bool FocusOn(uint32_t window) { return FocusWindowItem(window, &ClearSpoken); }

  uint64_t now_ = 0;
};

// Downtown's filter is 16|8. Lot 22, kind 32 only, shares no bit with it and is left out. Lot 24
// is in use and comes first. Lot 23's first pair gives state 0, so its later pair with state 2
// does not count and it stays behind 21.
TEST_F(TravelEndToEnd, TheFilterLeavesOutOtherKindsLotsInUseComeFirstAndAFocusedLotReadsItsCard) {
  // Downtown's tabs: masks 16, 32, 8, 4, 2, 64, 1; the filter shows kinds 16 and 8.
  const FakeTravelScreen screen = t_.NewTravelScreen(
      "cWinDowntown", w_.root(),
      Tabs({"Residential", "Shopping", "Dining", "Dancing", "Spa", "Park", "Community"}), 16 | 8);
  const uint32_t map = w_.NewWindow("cTSWin", screen.window);
  w_.SetRect(map, {0, 100, 800, 600});
  struct Lot {
    int32_t id;
    uint32_t kinds;
    const char* card;
  } lots[] = {
      {21, 16, "Lot 21\r\nSmith house. 3 bedrooms"},
      {22, 32, "Lot 22\r\nThe mall. Shops"},  // kind 32 only: filtered out
      {23, 8 | 32, "Lot 23\r\nDiner: open late"},
      {24, 16 | 1, "Lot 24\r\nJones house. 2 bedrooms"},
  };
  std::vector<uint32_t> buttons;
  for (const Lot& lot : lots) {
    const uint32_t button = w_.NewLotButton(t_.NewNest(map, 2), lot.id, "", static_cast<int32_t>(lot.kinds));
    // Left edges of 100·id − 2000 put lots 21 to 24 at 100, 200, 300 and 400, from left to right.
    w_.SetRect(button, {100 * lot.id - 2000, 200, 100 * lot.id - 1950, 250});
    buttons.push_back(button);
  }
  t_.SetLotStates({{21, 0}, {23, 0}, {24, 2}, {23, 2}});
  t_.InstallLotPopup();
  t_.SetFillRowMatched(true);
  t_.SetTextCaptureLive(true);
  for (size_t i = 0; i < buttons.size(); ++i) t_.ScriptCardFor(buttons[i], lots[i].card);

  ShowAndSettle(screen.window);
  const ScreenGroup* group = LotGroup();
  ASSERT_NE(group, nullptr);
  std::vector<int32_t> order;
  for (const ScreenItem& item : group->items) order.push_back(item.index);
  EXPECT_EQ(order, (std::vector<int32_t>{24, 21, 23})) << "in use first; the mall's kind is filtered out";
  EXPECT_EQ(GroupName(*group), ModText(kMsgHouses));

  ASSERT_TRUE(FocusOn(buttons[0]));
  AnnounceFocus(false);
  ASSERT_FALSE(SpokenTexts().empty());
  EXPECT_NE(SpokenTexts().back().find("Lot 21, button"), std::string::npos) << SpokenTexts().back();
  // Lot 21 has kind 16 only, so its filter list names just Residential, the tab with mask 16.
  EXPECT_NE(SpokenTexts().back().find("Smith house. 3 bedrooms. in the filters: Residential"), std::string::npos)
      << SpokenTexts().back();
  // Lot 23 has kinds 8 and 32, which match Shopping (32) and Dining (8), named in tab order.
  EXPECT_EQ(LotButtonLine(group->items[2]),
            "Lot 23, button\r\nDiner: open late. in the filters: Shopping, Dining");

  ClearSpoken();
  ActivateFocused();
  EXPECT_EQ(Destinations(), std::vector<std::string>{"Smith house"}) << "Enter notes the travel destination";

  // Pressing a filter tab describes the map of the current filter.
  EXPECT_EQ(DescribeTabButton(screen.window, screen.tabs[0]),
            FormatString(ModText(kMsgMarkedMap), std::string("Jones house, Diner, Smith house")));
}

}  // namespace travel_cases
