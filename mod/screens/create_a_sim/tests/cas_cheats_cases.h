// Create-a-Sim readers, appearance words, the cheat console and the credits over
// the fake game. Included by one native test program (fake address space, fake
// guard, sanitizers) and by one Windows test program (real pages, real guard).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakegame/fake_cheat_console.h"
#include "fakegame/fake_create_a_sim.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_windows.h"
#include "gamefiles/iff_writer.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/key_filter.h"
#include "mod/core/key_handlers.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/game/files/iff_files.h"
#include "mod/screens/create_a_sim/appearance.h"
#include "mod/screens/console/cheat_console.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/create_a_sim/create_a_sim.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/manual/manual.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/navigation/tests/screen_fixture.h"

namespace cas_cases {

// Each test program reads the spoken texts its own way.
std::vector<std::string> SpokenTexts();
// Each fixture calls this in set-up and tear-down, so no text spoken in one test can reach the
// next test's assertions.
void ClearSpoken();
// The lead bytes of code page 932 as the platform reports them (off: as before).
void UseJapaneseLeadBytes(bool on);

// Returns the id of the first LanguageTable row whose code equals the given code exactly. It
// answers 0 when no row matches, so a misspelt code gives language 0 without any failure.
inline int32_t LanguageIdOf(const char* code) {
  for (const LanguageRow& row : LanguageTable)
    if (std::string(row.code) == code) return row.id;
  return 0;
}

class CasTest : public ::testing::Test {
 protected:
  // The language, the spoken texts, the review lists and the log capture are shared between tests,
  // so each is reset before the test body runs. If the fake game failed to build, the ASSERT stops
  // the test before anything reads it.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    ResetLanguageState();
    ClearSpoken();
    ClearReviewLists();
    LogCapture::Clear();
  }
  // Puts back any neighbour-table change and the UI language (several tests switch to German,
  // Japanese or Thai), so a later test starts from the defaults.
  void TearDown() override {
    RestoreScreenNeighbours();
    ResetLanguageState();
    ClearSpoken();
  }
  // The press message (7) of each hovered press, as (x, y).
  std::vector<std::pair<int32_t, int32_t>> PressPoints() const {
    std::vector<std::pair<int32_t, int32_t>> points;
    // A hovered press also sends enter, hover and release messages; keeping only message 7 leaves
    // one point per press.
    for (const FakePress& p : w_.presses())
      if (p.message == 7) points.emplace_back(p.x, p.y);
    return points;
  }

  // A design screen with twelve heads (the 3rd Shannon's), its buttons and arrows
  // side by side, and the personality widget "Neat" at 4, made active.
  struct DesignScene {
    FakeDesignScreen s;
    uint32_t widget = 0;
  };
  // The heads list has Shannon's head at index 2, and the navigation test later hears it as "head
  // 3 of 12". The other eleven are "c9" plus the index plus "ma_x", for example "c90ma_x" and
  // "c911ma_x".
  DesignScene LayOutDesignScreen() {
    std::vector<std::string> heads;
    for (int i = 0; i < 12; ++i) heads.push_back(i == 2 ? "c001fa_shannon01" : "c9" + std::to_string(i) + "ma_x");
    cas_.SetCasLists(cas_.NewOutfitVector(heads), cas_.NewOutfitVector({"b001fafit_shannon01"}));
    DesignScene scene;
    scene.s = cas_.NewDesignScreen(w_.root(), 2, 0, 5);
    const FakeDesignScreen& s = scene.s;
    w_.SetRect(s.screen, {0, 0, 800, 600});
    int32_t x = 10;
    // Buttons are 40 wide on a 50-pixel step from x 10. The four arrows follow on a 30-pixel step
    // from wherever the buttons end, so no two rectangles overlap and a hovered press can land on
    // only one window.
    for (uint32_t button : s.buttons) w_.SetRect(button, {x, 10, x + 40, 40}), x += 50;
    for (uint32_t arrow : {s.head_arrows[0], s.head_arrows[1], s.body_arrows[0], s.body_arrows[1]})
      w_.SetRect(arrow, {x, 10, x + 20, 30}), x += 30;
    // The widget's rect is 100 wide (10 to 110) and 21 high (100 to 121). A right step therefore
    // presses at (99, 10) in widget coordinates and a left step at (0, 10).
    scene.widget = cas_.NewPersonalityWidget(s.screen, s.screen, "Neat", 4, {10, 100, 110, 121});
    // The design screen is made the active window so that the navigator's walk starts on it.
    w_.SetActive(s.screen);
    return scene;
  }

  // These members are declared in construction order: w_ is built from game_, and cas_ from both
  // game_ and w_.
  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  FakeCreateASim cas_{game_, w_};
};

// ---- Create-a-Sim ----

TEST_F(CasTest, APersonalityStepPressesTheWidgetsRightOrLeftEndAtItsMiddle) {
  const FakeDesignScreen s = cas_.NewDesignScreen(w_.root(), 0, 0, 5);
  const uint32_t widget = cas_.NewPersonalityWidget(s.screen, s.screen, "Neat", 4, {10, 20, 110, 41});
  // The sign of n alone picks the end: 1 and 7 press the right end at (99, 10), while 0 and -1
  // press the left end at (0, 10). Both points are relative to the widget, since its rect begins
  // at x 10.
  struct Case {
    int32_t n;
    std::pair<int32_t, int32_t> at;
  } cases[] = {{1, {99, 10}}, {0, {0, 10}}, {-1, {0, 10}}, {7, {99, 10}}};
  for (const Case& c : cases) {
    w_.ClearPresses();
    EXPECT_TRUE(StepPersonality(widget, c.n)) << c.n;
    EXPECT_EQ(PressPoints(), (std::vector<std::pair<int32_t, int32_t>>{c.at})) << c.n;
    // Each step sends exactly four messages, and only the press among them carries message 7.
    EXPECT_EQ(w_.presses().size(), 4u) << "enter, hover, press, release";
  }
  EXPECT_TRUE(IsPersonalityWidget(widget));
  EXPECT_FALSE(IsPersonalityWidget(s.screen));
  EXPECT_EQ(PersonalityValue(widget), 4);
  EXPECT_EQ(PersonalityWidgetName(widget), "Neat");
  // The 5 is the points value passed as NewDesignScreen's last argument, read back through the
  // widget's owner.
  EXPECT_EQ(PersonalityPointsLeft(widget), 5);
  // The owner here is a plain cTSWin, not a design screen, so the reader answers -1 rather than
  // reading a field of the wrong class.
  const uint32_t foreign = cas_.NewPersonalityWidget(s.screen, w_.NewWindow("cTSWin"), "Nice", 2);
  EXPECT_EQ(PersonalityPointsLeft(foreign), -1);
  const uint32_t orphan = cas_.NewPersonalityWidget(s.screen, 0, "Active", 2);
  EXPECT_EQ(PersonalityPointsLeft(orphan), -1);
  // An unreadable widget answers the neutral value 0, never a fault.
  EXPECT_EQ(PersonalityValue(w_.UnreadableAddress()), 0);
}

TEST_F(CasTest, TheDesignScreensButtonsKeepTheirOrderAndTheirGaps) {
  FakeDesignScreen s = cas_.NewDesignScreen(w_.root());
  // Field +384 is b[3]. Zeroing it shows that the reader keeps an empty slot as 0 instead of
  // closing the gap.
  w_.SetU32(s.screen, 384, 0);
  const std::vector<uint32_t> b = s.buttons;  // +372 +376 +380 +384 +388 +392 +396 +460
  // The reader's order is not the creation order. It reads +376, +372, +384, +380, +396, +392,
  // +388, +460, then the two head arrows and the two body arrows. That is why b[1] comes first and
  // the zeroed b[3] sits third.
  const std::vector<uint32_t> expected = {b[1], b[0], 0, b[2], b[6], b[5], b[4], b[7],
                                          s.head_arrows[0], s.head_arrows[1], s.body_arrows[0], s.body_arrows[1]};
  EXPECT_EQ(DesignCharacterButtons(s.screen), expected);
  EXPECT_TRUE(DesignCharacterButtons(w_.root()).empty());
  const uint32_t personality = w_.NewWindow("cTSWin", s.screen);
  // Field +608 of the design screen holds the personality window. A window of any other class
  // answers 0.
  w_.SetU32(s.screen, 608, personality);
  EXPECT_EQ(DesignPersonalityWindow(s.screen), personality);
  EXPECT_EQ(DesignPersonalityWindow(personality), 0u);
}

TEST_F(CasTest, AnArrowSaysWhetherItStepsTheHeadOrTheBody) {
  const FakeDesignScreen s = cas_.NewDesignScreen(w_.root());
  struct Case {
    uint32_t button;
    bool ok;
    int32_t which;
  } cases[] = {{s.head_arrows[0], true, 0}, {s.head_arrows[1], true, 0}, {s.body_arrows[0], true, 1},
               {s.body_arrows[1], true, 1}, {s.buttons[0], false, 9},    {0, false, 9}};
  for (const Case& c : cases) {
    // Starting `which` at 9 shows that a failed lookup leaves the out-parameter untouched.
    int32_t which = 9;
    EXPECT_EQ(DesignArrowWhich(s.screen, c.button, which), c.ok) << c.button;
    EXPECT_EQ(which, c.which) << c.button;
  }
  int32_t which = 9;
  EXPECT_FALSE(DesignArrowWhich(w_.root(), s.head_arrows[0], which)) << "not a design screen";
  // With an unreadable screen and a null button the reader answers false without reading anything.
  EXPECT_FALSE(DesignArrowWhich(w_.UnreadableAddress(), 0, which)) << "a null button reads nothing";
}

TEST_F(CasTest, TheCurrentHeadAndBodyComeFromWholeEntriesOfTheirLists) {
  const std::string sixty_four(64, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> names;
    uint32_t extra_bytes;
    int32_t index;
    bool ok;
    int32_t count;
    std::string name;
  } cases[] = {
      {"index past the end", {"a", "b", "c"}, 0, 3, false, 0, ""},
      {"the third", {"a", "b", "c01fa_x"}, 0, 2, true, 3, "c01fa_x"},
      {"negative", {"a"}, 0, -1, false, 0, ""},
      {"457 bytes", {"a", "b", "c"}, 1, 0, false, 0, ""},
      {"one =", {"skin=c001fa_shannon01"}, 0, 0, true, 1, "c001fa_shannon01"},
      {"two =", {"a=b=c"}, 0, 0, true, 1, "c"},
      {"no =", {"plain"}, 0, 0, true, 1, "plain"},
      {"64 bytes without a zero", {sixty_four}, 0, 0, true, 1, sixty_four},
  };
  for (const Case& c : cases) {
    const FakeDesignScreen s = cas_.NewDesignScreen(w_.root(), c.index, 0);
    cas_.SetCasLists(cas_.NewOutfitVector(c.names, c.extra_bytes), cas_.NewOutfitVector({"b0", "b1"}));
    OutfitChoice choice;
    EXPECT_EQ(DesignOutfitChoice(s.screen, 0, choice), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(choice.count, c.count) << c.what;
    EXPECT_EQ(choice.index, c.index) << c.what;
    EXPECT_EQ(choice.name, c.name) << c.what;
    OutfitChoice body;
    // `which` 1 reads the second list, the body list, whose current index the screen set to 0.
    ASSERT_TRUE(DesignOutfitChoice(s.screen, 1, body)) << c.what;
    EXPECT_EQ(body.name, "b0");
    EXPECT_EQ(body.count, 2);
  }
  // Entries whose memory cannot be read give an empty name, not what arrived.
  const FakeDesignScreen s = cas_.NewDesignScreen(w_.root(), 0, 0);
  // A hand-built list record whose begin points at unreadable memory and whose end is 152 bytes
  // later. It is one entry long, so the count is valid but the name cannot be read.
  const uint32_t list = game_.Alloc(16);
  const uint32_t begin = w_.UnreadableAddress();
  game_.WriteU32(list, begin);
  game_.WriteU32(list + 4, begin + 152);
  cas_.SetCasLists(list, list);
  OutfitChoice choice;
  choice.name = "stale";
  ASSERT_TRUE(DesignOutfitChoice(s.screen, 0, choice));
  // The unreadable name overwrites the stale one with an empty string instead of leaving it.
  EXPECT_EQ(choice.name, "");
  // No lists object, or not a design screen.
  EXPECT_FALSE(DesignOutfitChoice(w_.root(), 0, choice));
  // With this global zeroed there is no lists object, and the reader answers false even for a real
  // design screen.
  game_.SetGlobal(0xA6347C, 0);
  EXPECT_FALSE(DesignOutfitChoice(s.screen, 0, choice));
}

TEST_F(CasTest, TheOutfitPreviewIsAskedOnlyThroughAMatchedRowAndAKnownList) {
  const uint32_t list = cas_.NewOutfitVector({"x=b001fafit_shannon01", "b002", "b003"});
  struct Case {
    const char* what;
    bool pet;
    int32_t selector;
    int32_t current;
    bool row_matched;
    bool ok;
    int32_t index;
    std::string name;
    int calls;
  } cases[] = {
      {"current -1", false, 0, -1, true, true, -1, "", 1},
      {"current = count", false, 0, 3, true, false, 0, "", 1},
      {"the first, selector 18", false, 18, 0, true, true, 0, "b001fafit_shannon01", 1},
      {"a pet, selector 4", true, 4, 2, true, true, 2, "b003", 1},
      {"selector 3", false, 3, 0, true, false, 0, "", 0},
      {"row unmatched", false, 0, 0, false, false, 0, "", 0},
  };
  for (const Case& c : cases) {
    // Every case rewrites the signatures and checks them again, so the byte one case corrupts
    // cannot carry into the next.
    game_.WriteSignatures();
    // Overwriting one image byte at this address makes the signature check fail. The game's
    // current-entry function is then never called (0 calls), while the preview and the arrows are
    // still recognised from the dialog's row.
    if (!c.row_matched) game_.WriteU8(FakeGame::Rebase(0x4FA630), 0xCC);
    CheckSignatures(kFakeImageBase);
    const FakeOutfitDialog d = cas_.NewOutfitDialog(c.pet, c.selector, list, c.current);
    const int before = cas_.current_calls();
    OutfitChoice choice;
    EXPECT_EQ(CurrentOutfitIndex(d.dialog, choice), c.ok) << c.what;
    EXPECT_EQ(cas_.current_calls() - before, c.calls) << c.what;
    EXPECT_EQ(OutfitPreviewWindow(d.dialog), d.preview) << c.what;
    EXPECT_EQ(IsPetSelectDialog(d.dialog), c.pet) << c.what;
    EXPECT_TRUE(IsOutfitDialogArrow(d.dialog, d.arrows[0]) && IsOutfitDialogArrow(d.dialog, d.arrows[1])) << c.what;
    EXPECT_FALSE(IsOutfitDialogArrow(d.dialog, d.preview) || IsOutfitDialogArrow(d.dialog, 0)) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(choice.index, c.index) << c.what;
    EXPECT_EQ(choice.count, 3) << c.what;
    EXPECT_EQ(choice.name, c.name) << c.what;
  }
  game_.WriteSignatures();
  CheckSignatures(kFakeImageBase);
  const FakeOutfitDialog d = cas_.NewOutfitDialog(false, 0, list, 1);
  // When the game's call faults, the reader answers false instead of passing the fault on.
  cas_.SetCurrentFaults(true);
  OutfitChoice choice;
  EXPECT_FALSE(CurrentOutfitIndex(d.dialog, choice)) << "a fault in the game";
  EXPECT_EQ(OutfitPreviewWindow(w_.root()), 0u);
}

TEST_F(CasTest, ATransformArrowGivesTheLookWithinItsEightValues) {
  uint32_t arrows[2] = {};
  struct Case {
    int32_t look;
    int arrow;  // -1: another button
    int32_t expected;
  } cases[] = {{7, 0, 7}, {0, 1, 0}, {8, 0, -1}, {-1, 1, -1}, {3, -1, -1}};
  for (const Case& c : cases) {
    const uint32_t dialog = cas_.NewTransformDialog(w_.root(), c.look, arrows);
    const uint32_t button = c.arrow < 0 ? w_.NewWindow("cTSWinBtn", dialog) : arrows[c.arrow];
    EXPECT_EQ(TransformLookIndex(dialog, button), c.expected) << c.look;
  }
  // The root is not a transform dialog, so even a real arrow gives -1.
  EXPECT_EQ(TransformLookIndex(w_.root(), arrows[0]), -1);
}

// The Create-a-Sim screen through the navigator: the walk, the value change and the
// press follow-up reach the readers above through the neighbour table's defaults.
class CasNavigation : public CasTest {
 protected:
  // The clock is pinned to kStart before the UI state is reset, so every time the navigator
  // records is measured from that fixed start.
  void SetUp() override {
    CasTest::SetUp();
    SetClockForTests(kStart);
    ResetUiState();
    ClearSpoken();
  }
  void TearDown() override {
    ResetUiState();
    ClearClockForTests();
    CasTest::TearDown();
  }
  // The fake windows' due reactions run before TickUi, so the UI tick already sees what the game
  // did at the new time.
  void Tick(uint64_t ms) {
    now_ += ms;
    SetClockForTests(kStart + now_);
    w_.ApplyDueReactions();
    TickUi();
  }
  // Focusing can fail, and every test asserts that it succeeded before going on.
  bool FocusOn(uint32_t window) { return FocusWindowItem(window, &ClearSpoken); }
  // now_ holds the milliseconds past kStart and grows only through Tick.
  static constexpr uint64_t kStart = 3000000;
  uint64_t now_ = 0;
};

TEST_F(CasNavigation, RightStepsAPersonalityAndAHeadArrowSaysTheNewHead) {
  const DesignScene scene = LayOutDesignScreen();
  const FakeDesignScreen& s = scene.s;
  const uint32_t widget = scene.widget;
  Tick(0);
  Tick(360);

  ASSERT_TRUE(FocusOn(widget));
  w_.ClearPresses();
  // The value change becomes the same right-end press at (99, 10) as in the direct step test. Its
  // single announcement includes the points left, read from the design screen.
  EXPECT_TRUE(ChangeFocusedValue(1));
  EXPECT_EQ(PressPoints(), (std::vector<std::pair<int32_t, int32_t>>{{99, 10}}));
  ASSERT_EQ(SpokenTexts().size(), 1u);
  EXPECT_NE(SpokenTexts()[0].find("5 points left"), std::string::npos) << SpokenTexts()[0];

  ASSERT_TRUE(FocusOn(s.head_arrows[1]));
  ActivateFocused();
  ClearSpoken();
  // The head's announcement is not spoken on activation but on a later tick. It joins the head's
  // position in the list with DescribeAppearance's words for Shannon's head.
  Tick(120);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"head 3 of 12: brown hair, short"});
}

// ---- appearance words ----

TEST(Appearance, KeysLoseOneSkinToneBeforeTheFirstUnderscoreAndAreLowerCased) {
  // A key is made by removing the first skin-tone token found before the first underscore, then
  // lower-casing. Tokens are tried in a fixed order with "lgt" first, so "b001famedlgt_x" loses
  // "lgt" and keeps "med". Matching happens before lower-casing, so an upper-case "LGT" stays.
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"C001FA_SHANNON01", "c001fa_shannon01"},
      {"b001fafitlgt_shannon01", "b001fafit_shannon01"},
      {"b001fafitdrk_shannon01", "b001fafit_shannon01"},
      {"b001famedlgt_x", "b001famed_x"},        // "lgt" is tried first
      {"b001lgtfalgt_x", "b001falgt_x"},         // only the first
      {"c001fa_lgtshannon01", "c001fa_lgtshannon01"},
      {"C001FA", "c001fa"},
      {"C001FALGT", "c001falgt"},        // searched before lower-casing
      {"", ""},
      {"b001faLGT_x", "b001falgt_x"},            // the tokens are lower case only
  };
  for (const Case& c : cases) EXPECT_EQ(AppearanceKey(c.name), c.key) << c.name;
}

TEST(Appearance, NamesAreDescribedInTheRowsOwnOrderInTheUiLanguage) {
  ResetLanguageState();
  struct Case {
    const char* name;
    // Light and dark variants of a body share one key and so one set of words. A listed head with
    // no words, or no row at all, gives an empty string.
    const char* words;
  } cases[] = {
      {"C001FA_SHANNON01", "brown hair, short"},
      {"b001fafitlgt_shannon01", "top, shorts, white, green"},
      {"b001fafitdrk_shannon01", "top, shorts, white, green"},
      {"c002ma_gpa2", "bald, gray hair, older face"},
      {"b966fafit_ct_rave_06", "top, trousers, sandals, green, black"},
      {"b528fafit_fanpool_", "blouse, skirt, sandals, green"},
      {"b638mafit__raveshaw", "long coat, trousers, boots, black, red"},
      {"c001fa_lgtshannon01", ""},
      {"c004ma_biker", ""},  // a listed head whose words are not shipped yet
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeAppearance(c.name), c.words) << c.name;
  // Under German the words come from ModText in the row's own order, and resetting the language
  // brings back the English words.
  SetLanguage(LanguageIdOf("de"), "test");
  const std::string german = std::string(ModText(kMsgBrownHair)) + ", " + ModText(kMsgShort);
  EXPECT_NE(german, "brown hair, short");
  EXPECT_EQ(DescribeAppearance("c001fa_shannon01"), german);
  ResetLanguageState();
  EXPECT_EQ(DescribeAppearance("c001fa_shannon01"), "brown hair, short");
}

TEST(Appearance, TheTableIsHeadsThenBodiesInByteOrderWithValidWords) {
  const std::vector<HeadTableRow>& table = HeadTable();
  ASSERT_FALSE(table.empty());
  std::set<std::string> keys;
  bool bodies = false;
  std::string previous;
  for (const HeadTableRow& row : table) {
    const std::string key = row.key;
    ASSERT_FALSE(key.empty());
    // The table is heads ('c') followed by bodies ('b'). `previous` is cleared at the switch so
    // each half is checked for strict byte order on its own.
    if (key[0] == 'b' && !bodies) {
      bodies = true;
      previous.clear();
    }
    EXPECT_EQ(key[0], bodies ? 'b' : 'c') << key;
    EXPECT_LT(previous, key) << "byte order";
    previous = key;
    EXPECT_TRUE(keys.insert(key).second) << key;
    // Every stored key is already in key form, so looking up any name's key can reach its row.
    EXPECT_EQ(AppearanceKey(key), key) << key;
    EXPECT_GE(row.features.size(), 1u) << key;
    EXPECT_LE(row.features.size(), 6u) << key;
    for (int id : row.features) {
      // Every feature id lies between 656 and 757 inclusive, and each row has one to six ids.
      EXPECT_GE(id, 656) << key;
      EXPECT_LE(id, 757) << key;
    }
  }
  EXPECT_TRUE(bodies);
  // The index having exactly as many entries as the table shows that no key was lost as a
  // duplicate.
  EXPECT_EQ(HeadTableIndex().size(), table.size());
}

TEST(Appearance, ConcurrentFirstCallsShareOneIndex) {
  const HeadTableMap* seen[4] = {};
  std::vector<std::thread> threads;
  // Four threads make the first call at once, and all must get back the address of one shared
  // index.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &HeadTableIndex(); });
  for (std::thread& t : threads) t.join();
  for (const HeadTableMap* map : seen) EXPECT_EQ(map, seen[0]);
}

// ---- the cheat console ----

class CheatTest : public CasTest {
 protected:
  void SetUp() override {
    CasTest::SetUp();
    // The console state is global, so it is cleared here and again in TearDown.
    CurrentCheatConsoleState() = CheatConsoleState{};
    LogCapture::Clear();
  }
  void TearDown() override {
    CurrentCheatConsoleState() = CheatConsoleState{};
    UseJapaneseLeadBytes(false);
    ClearClockForTests();
    CasTest::TearDown();
  }
  void Open() {
    w_.SetShown(c_.console(), true);
    w_.SetActive(c_.console());
  }
  // The console's edit text is the string field at +312, which RunCheat later reads.
  void Type(const std::string& bytes) { w_.SetString(c_.console(), 312, bytes); }

  FakeCheatConsole c_{game_, w_};
};

TEST_F(CheatTest, UpAndDownPickFromTheManagersListAndStopAtItsEnds) {
  c_.SetCommands({"aging", "klapaucius", "move_objects"});
  c_.SetHelp({{"klapaucius", "klapaucius - adds money"}});
  struct Step {
    const char* key;
    std::string spoken;
    std::string written;
  } steps[] = {
      {"Down", "aging, 1 of 3", "aging"},
      {"Down", "klapaucius, 2 of 3. adds money", "klapaucius"},
      {"End", "move_objects, 3 of 3", "move_objects"},
      {"Down", "move_objects, 3 of 3", "move_objects"},
      {"Home", "aging, 1 of 3", "aging"},
      {"Up", "aging, 1 of 3", "aging"},
  };
  for (const Step& s : steps) {
    ClearSpoken();
    const std::string key = s.key;
    if (key == "Down") CheatListStep(1);
    if (key == "Up") CheatListStep(-1);
    if (key == "Home") CheatListJump(0);
    if (key == "End") CheatListJump(1);
    EXPECT_EQ(SpokenTexts(), std::vector<std::string>{s.spoken}) << s.key;
    ASSERT_FALSE(c_.set_texts().empty());
    EXPECT_EQ(c_.set_texts().back(), s.written) << s.key;
  }
  // The picked command is also the first line of the first review list.
  EXPECT_EQ(CurrentReviewLists().lists[0].lines.front(), "aging") << "the pick in the details";
  // A fresh Up picks the last.
  CurrentCheatConsoleState() = CheatConsoleState{};
  ClearSpoken();
  CheatListStep(-1);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"move_objects, 3 of 3"});
}

TEST_F(CheatTest, HelpTextsLoseTheCommandsNameAndLeadingDashes) {
  struct Case {
    const char* name;
    const char* description;
    const char* help;
  } cases[] = {
      {"move", "move - moves things", "moves things"},
      {"move", "--", ""},
      {"move", " - - ", ""},
      {"move", "other - text", "other - text"},
      {"", "- x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheatHelpText({c.name, c.description, c.name}), c.help) << c.description;
  // The first entry of a name gets the help; help keys without a command are ignored.
  c_.SetCommands({"a", "b"});
  c_.SetHelp({{"a", "a - first"}, {"zz", "zz - nobody"}});
  // The list holds only the manager's commands. "zz" has help but no command, so it adds no entry,
  // and "b" has no help, so its description is empty.
  const std::vector<CheatEntry> list = ListCheats();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].description, "a - first");
  EXPECT_EQ(list[1].description, "");
}

TEST_F(CheatTest, EnterRunsTheConsolesTextAndSaysWhatTheFundsDid) {
  c_.SetCommands({"klapaucius"});
  c_.Accept("klapaucius");
  struct Case {
    const char* what;
    int32_t change;
    bool unreadable;
    std::string spoken;
  } cases[] = {
      {"grew", 1000, false, "cheat: klapaucius. funds $21,000, +$1,000"},
      {"shrank", -500, false, "cheat: klapaucius. funds $19,500, -$500"},
      {"unchanged", 0, false, "cheat: klapaucius"},
      {"unreadable", 1000, true, "cheat: klapaucius"},
  };
  for (const Case& c : cases) {
    c_.SetFunds(20000);
    c_.SetFundsChange(c.change);
    if (c.unreadable) c_.SetFundsUnreadable();
    // The surrounding spaces are trimmed, so the game runs exactly "klapaucius".
    Type("  klapaucius ");
    ClearSpoken();
    RunCheat();
    EXPECT_EQ(SpokenTexts(), std::vector<std::string>{c.spoken}) << c.what;
    EXPECT_EQ(c_.runs().back(), "klapaucius") << c.what;
    EXPECT_EQ(CurrentReviewLists().lists[1].lines.front(), c.spoken) << c.what;
  }
}

TEST_F(CheatTest, ARefusedOrFaultingCheatIsSilentAndAnEmptyConsoleAsksForOne) {
  c_.SetCommands({"aging"});
  Type("rosebud");
  // A refused cheat says nothing, though the attempt is logged.
  RunCheat();  // refused: the game's byte is 0 although the register is not
  EXPECT_TRUE(SpokenTexts().empty());
  EXPECT_TRUE(LogCapture::Has("cheats: running \"rosebud\""));
  c_.Accept("rosebud");
  c_.SetRunFaults(true);
  // A faulting run is also silent, but it still counts as a run, which makes two.
  RunCheat();
  EXPECT_TRUE(SpokenTexts().empty());
  EXPECT_EQ(c_.runs().size(), 2u);
  // Text of spaces only is never sent to the game. The user is asked to type or pick a command
  // instead.
  Type("   ");
  RunCheat();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"type or pick a cheat first"});
  EXPECT_EQ(c_.runs().size(), 2u);
}

TEST_F(CheatTest, TheGameGetsAtMost255BytesCutOnACharacterBoundary) {
  c_.Accept(std::string(255, 'a'));
  const std::string long_text(300, 'a');
  // The 300-byte text reaches the game cut to its first 255 bytes.
  EXPECT_EQ(RunCheatCommand(long_text), 1);
  EXPECT_EQ(c_.runs().back(), long_text.substr(0, 255));
  SetLanguage(LanguageIdOf("ja"), "test");
  UseJapaneseLeadBytes(true);
  // In 0-based terms the lead byte is at 254 and its trail byte at 255. Cutting at 255 would split
  // the character, so the text is cut to 254.
  const std::string japanese = std::string(254, 'b') + "\x82\xA0" + "cc";  // a double-byte character on 255-256
  EXPECT_EQ(CutToGameTextLimit(japanese), std::string(254, 'b'));
  // Here the lead byte is at 253 and the trail at 254, so the first 255 bytes hold the whole
  // character and the cut stays at 255.
  const std::string even = std::string(253, 'b') + "\x82\xA0" + "cc";  // ends on 254-255
  EXPECT_EQ(CutToGameTextLimit(even), even.substr(0, 255));
  EXPECT_EQ(CutToGameTextLimit("short"), "short");
}

TEST_F(CheatTest, InThaiTheGameGetsTheUnderscoresOfItsOwnCheats) {
  c_.SetCommands({"move_objects"});
  c_.Accept("move_objects");
  SetLanguage(LanguageIdOf("th"), "test");
  CheatListStep(1);
  ASSERT_FALSE(c_.set_texts().empty());
  EXPECT_EQ(c_.set_texts().back(), "move_objects");
  // With Thai as the UI language, both the picked text written to the console and the command run
  // keep the underscores of "move_objects".
  Type(TextEditRawText(c_.console()) + " on");
  RunCheat();
  ASSERT_FALSE(c_.runs().empty());
  EXPECT_EQ(c_.runs().back(), "move_objects on");
}

TEST_F(CheatTest, AMessageBoxOverTheConsoleTakesItsKeysAway) {
  EXPECT_FALSE(CheatConsoleActive());
  Open();
  EXPECT_TRUE(CheatConsoleFocused());
  EXPECT_TRUE(CheatConsoleActive());
  // A message box, an object dialog or a plain dialog with an active button over the console each
  // make it inactive. Making the console active again restores it for the next class.
  for (const char* cls : {"cTSWinMsgBox", "cTSObjectDialog", "cTSWinDlg"}) {
    const uint32_t box = w_.NewWindow(cls, w_.root());
    const uint32_t ok = w_.NewWindow("cTSWinBtn", box);
    w_.SetActive(ok);
    EXPECT_FALSE(CheatConsoleActive()) << cls;
    w_.SetActive(c_.console());
  }
  w_.SetShown(c_.console(), false);
  EXPECT_FALSE(CheatConsoleFocused());
}

TEST_F(CheatTest, UpReachesTheConsoleOnlyWhileNoBoxIsOverIt) {
  // `calls` is static so that the capture-free lambdas can reach it.
  static std::vector<std::string> calls;
  calls.clear();
  Handlers().move_in_group = [](int32_t delta) { calls.push_back("MoveInGroup(" + std::to_string(delta) + ")"); };
  Handlers().cheat_list_step = [](int32_t delta) { calls.push_back("CheatListStep(" + std::to_string(delta) + ")"); };
  // Both keys carry the same modifier bit. The first Up, with only the console open, goes to the
  // cheat list, and the second, with a message box over it, goes to the ordinary group move.
  constexpr int32_t kOwnModifiers = 1 << 25;
  constexpr uint32_t kUpKey = 0x26;
  Open();
  ResetKeyboardState();
  KeyDownFilter(kUpKey, kOwnModifiers);
  const uint32_t box = w_.NewWindow("cTSWinMsgBox", w_.root());
  w_.SetActive(w_.NewWindow("cTSWinBtn", box));
  KeyDownFilter(kUpKey, kOwnModifiers);
  // The real handlers are restored before the check, so a failed expectation cannot leave the
  // fakes installed.
  RestoreKeyHandlers();
  ResetKeyboardState();
  EXPECT_EQ(calls, (std::vector<std::string>{"CheatListStep(-1)", "MoveInGroup(-1)"}));
}

TEST_F(CheatTest, TheKeyHelpIsSaidOnceAfterTheConsoleHeldTheInputFor700Ms) {
  const std::string help = ModText(kMsgUpDownPick);
  SetClockForTests(1000);
  CheatConsoleTick();
  Open();
  // The tick after Open records 1000 as the opening time.
  CheatConsoleTick();  // opened at 1000
  SetClockForTests(1700);
  // At 1700 exactly 700 ms have passed, which is not yet enough.
  CheatConsoleTick();
  EXPECT_TRUE(SpokenTexts().empty()) << "700 ms";
  SetClockForTests(1730);
  CheatConsoleTick();
  // The second tick at 1730 shows that the help is said only once.
  CheatConsoleTick();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{help});
  // Closed and opened again: never again this load.
  w_.SetShown(c_.console(), false);
  CheatConsoleTick();
  Open();
  SetClockForTests(5000);
  // After a close and reopen the help never comes again, even 4000 ms later.
  CheatConsoleTick();
  SetClockForTests(9000);
  CheatConsoleTick();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{help});
}

TEST_F(CheatTest, ControlShiftCOpensTheConsoleThroughItsSlotOrSaysItCannot) {
  StartCheatConsole();
  // The first start opens the console through its slot without speaking. A second start while it
  // is open does not call the slot again.
  EXPECT_EQ(c_.show_calls(), 1);
  EXPECT_TRUE(CheatConsoleFocused());
  EXPECT_TRUE(SpokenTexts().empty());
  StartCheatConsole();
  EXPECT_EQ(c_.show_calls(), 1) << "already open";

  w_.SetShown(c_.console(), false);
  // Once the slot is broken, the start says the console is unavailable and logs the slot without
  // calling it.
  c_.BreakShowSlot();
  LogCapture::Clear();
  StartCheatConsole();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"the cheat console is not available here"});
  EXPECT_EQ(c_.show_calls(), 1);
  bool logged = false;
  for (const std::string& line : LogCapture::Snapshot())
    logged = logged || line.find("cheats: cannot open the console (slot ") != std::string::npos;
  EXPECT_TRUE(logged);

  ClearSpoken();
  // Zeroing the root's field +320 leaves no console at all. A list step with no commands gives the
  // same message.
  w_.SetU32(c_.root(), 320, 0);
  StartCheatConsole();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"the cheat console is not available here"}) << "no console";
  ClearSpoken();
  CheatListStep(1);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"the cheat console is not available here"}) << "no commands";
}

TEST_F(CheatTest, DamagedMapsGiveShortenedListsNeverAHang) {
  std::vector<std::string> keys;
  for (int i = 0; i < 600; ++i) keys.push_back("k" + std::to_string(1000 + i));
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& key : keys) entries.emplace_back(key, "");
  const FakeGameMap big = NewFakeGameMap(game_, entries);
  const std::vector<uint32_t> nodes = CommandMapNodes(big.head);
  // Of 600 keys, the walk returns between 500 and 540 nodes, so a large map is shortened rather
  // than walked to the end.
  EXPECT_GE(nodes.size(), 500u);
  EXPECT_LE(nodes.size(), 540u);
  // cut short inside a subtree, the walk still gives its nodes in key order
  size_t at = 0;
  // The returned nodes must appear in the full map's node order as a subsequence, which shows the
  // shortened walk still keeps key order.
  for (uint32_t node : nodes) {
    while (at < big.nodes.size() && big.nodes[at] != node) ++at;
    ASSERT_LT(at, big.nodes.size()) << "key order";
    ++at;
  }

  const FakeGameMap deep = NewFakeChainMap(game_, std::vector<std::string>(keys.begin(), keys.begin() + 40));
  // A chain 40 deep yields 33 nodes: the root and 32 levels below it.
  EXPECT_EQ(CommandMapNodes(deep.head).size(), 33u) << "32 levels below the root";

  const FakeGameMap looped = NewFakeChainMap(game_, {"a", "b", "c"});
  // These writes point one node's link back at the first node and another node's field at itself,
  // making cycles. The walk must still end within its limit.
  game_.WriteU32(looped.nodes[2] + 8, looped.nodes[0]);
  game_.WriteU32(looped.nodes[1] + 0, looped.nodes[1]);
  EXPECT_LE(CommandMapNodes(looped.head).size(), 540u);

  const FakeGameMap small = NewFakeGameMap(game_, {{"a", ""}, {"b", ""}});
  // A link into unreadable memory ends that branch, and a null head gives an empty list.
  game_.WriteU32(small.nodes[0] + 8, w_.UnreadableAddress());
  EXPECT_LE(CommandMapNodes(small.head).size(), 2u);
  EXPECT_TRUE(CommandMapNodes(0).empty());
}

// ---- credits ----

class CreditsTest : public CasTest {
 protected:
  void SetUp() override {
    CasTest::SetUp();
    // A steady_clock stamp makes each test's folder unique. Pointing the module path into it makes
    // GameDataPath resolve inside that folder.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = std::filesystem::temp_directory_path() / ("kestrune credits " + std::to_string(stamp));
    OverrideGameModulePath(folder_ / "Sims.exe");
    ResetGameStrings();
    ForgetCreditsWindow();
    SetFakeGameLanguage(game_, 1);
  }
  void TearDown() override {
    OverrideGameModulePath({});
    ResetGameStrings();
    ForgetCreditsWindow();
    std::error_code ignored;
    // remove_all with an error code never throws, even if the folder was never created.
    std::filesystem::remove_all(folder_, ignored);
    CasTest::TearDown();
  }
  void WriteCredits() {
    // The chunks are written out of order, and the reader joins them as 172, 163, 171. It drops
    // both the empty line and the line of spaces, which gives the four lines checked below.
    ASSERT_TRUE(gamefiles::WriteFile(
        GameDataPath("Credits.iff"),
        gamefiles::IffFile({gamefiles::StrChunk(163, {{1, "Second list", ""}, {1, "   ", ""}}),
                            gamefiles::StrChunk(172, {{1, "First", ""}, {1, "", ""}, {1, "Producer", ""}}),
                            gamefiles::StrChunk(171, {{1, "Last", ""}})})));
  }
  std::filesystem::path folder_;
};

TEST_F(CreditsTest, TheListsAreReadInTheirOrderWithoutBlankLines) {
  WriteCredits();
  EXPECT_EQ(CreditsFileLines(), (std::vector<std::string>{"First", "Producer", "Second list", "Last"}));
}

TEST_F(CreditsTest, TheCreditsAreLoadedOncePerAppearanceOfTheScreen) {
  WriteCredits();
  const uint32_t credits = w_.NewWindow("cWinCredits", w_.root());
  const uint32_t other = w_.NewWindow("cTSWin", w_.root());
  EXPECT_TRUE(CreditsLines(credits));
  EXPECT_EQ(CurrentReviewLists().lists[0].lines.size(), 4u);
  EXPECT_TRUE(LogCapture::Has("credits: 4 lines"));
  LogCapture::Clear();
  // Replacing the details shows that a second call on the same screen neither reloads nor rewrites
  // them: nothing is logged and one line remains.
  SetDetails({"something else"});
  EXPECT_TRUE(CreditsLines(credits));
  EXPECT_TRUE(LogCapture::Snapshot().empty()) << "announced twice: loaded once";
  EXPECT_EQ(CurrentReviewLists().lists[0].lines.size(), 1u);
  // A window of another class answers false and forgets the credits screen, so the next call on it
  // loads the file again.
  EXPECT_FALSE(CreditsLines(other));
  EXPECT_TRUE(CreditsLines(credits));
  EXPECT_TRUE(LogCapture::Has("credits: 4 lines")) << "away and back";
  EXPECT_EQ(CurrentReviewLists().lists[0].lines.size(), 4u);
}

TEST_F(CreditsTest, WithoutCreditsIffTheDetailsAreEmptiedAndTheScreenIsStillCredits) {
  SetDetails({"old"});
  const uint32_t credits = w_.NewWindow("cWinCredits", w_.root());
  // With no Credits.iff the window still counts as the credits screen. The details are emptied and
  // "0 lines" is logged.
  EXPECT_TRUE(CreditsLines(credits));
  EXPECT_TRUE(CurrentReviewLists().lists[0].lines.empty());
  EXPECT_TRUE(LogCapture::Has("credits: 0 lines"));
}

}  // namespace cas_cases
