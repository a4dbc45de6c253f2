// The live view's camera watch and commands, the lot search and the paged lists
// with the catalogue's room filter, over the fake window tree, the fake lot's
// world and persons, and fakes of the camera's game functions. Included by the
// native and the Windows test programs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_catalog.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/core/key_filter.h"
#include "mod/core/key_handlers.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/screens/navigation/activation.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/catalog_product.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/live/lot_search.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/live/page_turns.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/navigation/tests/screen_fixture.h"

namespace live_cases {

// The texts spoken since the last ClearSpoken, oldest first, as the tests compare them.
std::vector<std::string> SpokenTexts();
void ClearSpoken();
// The text an "é" typed in the game's Western code page becomes.
std::string TypedEAcute();
const char* EAcuteByte();
// Makes the UI code page a double-byte one (Japanese); false when it cannot.
bool UseDoubleByteCodePage();
// Restores the Western code page; the double-byte tests call it when they are done.
void UseWesternCodePage();
// What the lead byte 0x82 with the trail byte 0xA0 becomes.
std::string Hiragana();

using Lines = std::vector<std::string>;

// What the game model and the house tools answer, scripted.
struct Script {
  std::map<int32_t, std::string> names;  // neighbour id -> name
  std::map<int32_t, Lines> queues;       // neighbour id -> action queue lines
  std::vector<uint32_t> portraits;
  // Answers for is_placing_object and build_cursor_active; StartLotSearch refuses while either is
  // true.
  bool placing = false;
  bool building = false;
  // Lot search: how many things match a text, and what the search shows.
  std::map<std::string, int32_t> matches;
  std::vector<ScreenItem> list_items;    // the things by kind before a search
  std::vector<ScreenItem> result_items;  // its results
  // The value 1000 makes build_kind_groups hand out result_items instead of list_items.
  int32_t selection = 0;                 // of the things by kind
  // Records the search, clear, walk and select calls in the order the code made them.
  Lines calls;
};
// A single script for the whole program; SetUp assigns Script{} to it so that no answer carries
// over from one test to the next.
inline Script& Scripted() {
  static Script script;
  return script;
}

// Each lambda reads Scripted() when it is called rather than when it is installed, so a test can
// change the script after ScriptNeighbours has run.
inline void ScriptNeighbours() {
  ScreenNeighbours& n = Neighbours();
  n.neighbor_name_cached = [](int32_t id) {
    auto it = Scripted().names.find(id);
    return it == Scripted().names.end() ? std::string() : it->second;
  };
  n.action_queue_lines = [](int32_t id) {
    auto it = Scripted().queues.find(id);
    return it == Scripted().queues.end() ? Lines{} : it->second;
  };
  n.family_portraits = [](uint32_t) { return Scripted().portraits; };
  n.is_placing_object = [] { return Scripted().placing; };
  n.build_cursor_active = [] { return Scripted().building; };
  n.search_lot_objects = [](const std::string& text) {
    Scripted().calls.push_back("search(" + text + ")");
    auto it = Scripted().matches.find(text);
    return it == Scripted().matches.end() ? 0 : it->second;
  };
  n.clear_object_search = [] { Scripted().calls.push_back("clear"); };
  n.walk_to_current_object = [] { Scripted().calls.push_back("walk"); };
  // Only the things-by-kind group keeps a selection; every other key reads 0.
  n.group_selection = [](uint32_t key) { return key == kGroupThingsByKind ? Scripted().selection : 0; };
  // Every call is logged whatever the key, but only kGroupThingsByKind stores its value. Test 686
  // sees the logged key as 13.
  n.set_group_selection = [](uint32_t key, int32_t selection) {
    Scripted().calls.push_back("select(" + std::to_string(key) + "," + std::to_string(selection) + ")");
    if (key == kGroupThingsByKind) Scripted().selection = selection;
  };
  n.current_group_kind = []() -> uint32_t { return kGroupThingsByKind; };
  n.build_kind_groups = [] {
    ScreenGroup g;
    g.key = kGroupThingsByKind;
    // A selection of 1000 stands for the search results being shown. For example, Backspace to an
    // empty search logs select(13,0), and this builder then hands back list_items again.
    g.items = Scripted().selection == 1000 ? Scripted().result_items : Scripted().list_items;
    return g;
  };
  n.build_room_groups = [] { return ScreenGroup{}; };
  // The house tools' product line is not built yet: the product's name stands for it.
  n.product_button_line = [](uint32_t window) {
    CatalogProduct product;
    // The line is empty when the product cannot be read from the window.
    return Neighbours().read_product_button(window, product) ? product.name : std::string();
  };
}

// The fake clock reads kStart plus the milliseconds ticked so far; see Tick.
constexpr uint64_t kStart = 3000000;
// Game addresses and offsets as the game lays them out.
constexpr uint32_t kZoomGlobal = 0xA67118;
constexpr uint32_t kFollowedGlobal = 0xA67548;
constexpr uint32_t kCenterView = 0x53A210;
constexpr uint32_t kSetFollowedSim = 0x57F480;
constexpr uint32_t kStopFollow = 0x4BA880;
// Select writes this flag into the word at +276 of each person.
constexpr uint32_t kSelectedFlag = 0x02;  // person +276

class Live : public ::testing::Test {
 protected:
  // Signatures are written and then checked before any code looks up a game function. The
  // neighbours are restored to the defaults and then scripted over them.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    Scripted() = Script{};
    RestoreScreenNeighbours();
    ScriptNeighbours();
    SetClockForTests(kStart);
    ResetUiState();
    ResetLotSearch();
    // The room filter lives outside the navigator's model and survives screens, so every test
    // starts with it off.
    SetRoomFilterIndex(0);
    // Clears any Control overrides an earlier selection by number left behind.
    MutableHooks() = HookOverrides{};
    InstallCameraFakes();
    ClearSpoken();
    LogCapture::Clear();
  }
  // Resets the state that outlives the fixture: the UI and the search state, the filter, the
  // seams, the caches and the test clock.
  void TearDown() override {
    ResetUiState();
    ResetLotSearch();
    SetRoomFilterIndex(0);
    RestoreScreenNeighbours();
    ClearDescriptionCaches();
    ClearClockForTests();
    ClearSpoken();
  }

  // Each fake logs its call into calls_. SetFollowedSim and StopFollow also write the followed-Sim
  // global, so the camera watch reads the new follow back as it would from the game.
  void InstallCameraFakes() {
    game_.OnGameCall(kCenterView, [this](const GameCall& c) -> uint32_t {
      calls_.push_back("CenterView(" + std::to_string(c.args[0]) + ")");
      // The call is logged before the fault, so a test sees both the attempt and the failure the
      // code logs.
      if (center_faults_) FakeGame::Fault();
      return 0;
    });
    game_.OnGameCall(kSetFollowedSim, [this](const GameCall& c) -> uint32_t {
      const uint32_t person = static_cast<uint32_t>(c.args[0]);
      // The person's address is turned into a name through names_, and an unknown person shows as
      // "?".
      calls_.push_back(person == 0 ? "SetFollowedSim(0)" : "SetFollowedSim(" + NameOf(person) + ")");
      game_.SetGlobal(kFollowedGlobal, person);
      return 0;
    });
    game_.OnGameCall(kStopFollow, [this](const GameCall&) -> uint32_t {
      calls_.push_back("StopFollow");
      game_.SetGlobal(kFollowedGlobal, 0);
      return 0;
    });
  }

  // The live view with its view control and a people panel; a lot with Ann and Bob.
  void MakeLiveView() {
    screen_ = w_.NewWindow("cDDDSimsView", w_.root());
    w_.SetRect(screen_, {0, 0, 800, 600});
    view_ = w_.NewViewControl(screen_, "Monday 8:00");
    people_ = w_.NewControlPanel(screen_, "cWinPeople");
    ann_ = Person(1, "Ann");
    bob_ = Person(2, "Bob");
    lot_.SetRotation(0);
    // A zoom global of 2 reads as the medium view (see FacingWordsAndTheStatusText).
    game_.SetGlobal(kZoomGlobal, 2);
  }
  // Each person gets a definition of its own and a neighbour id. The name is stored twice: by id
  // for the scripted name lookup, and by address for the fake calls' log.
  uint32_t Person(int32_t id, const std::string& name) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.definition = objects_.Definition({name + " def", 0, {}});
    const uint32_t person = objects_.Add(spec);
    objects_.SetNeighborId(person, id);
    Scripted().names[id] = name;
    names_[person] = name;
    return person;
  }
  void Select(uint32_t person) {
    // Only the given person keeps the flag; Select(0) clears it on both Ann and Bob.
    for (uint32_t p : {ann_, bob_}) game_.WriteU32(p + 276, p == person ? kSelectedFlag : 0);
  }
  std::string NameOf(uint32_t person) {
    auto it = names_.find(person);
    return it == names_.end() ? "?" : it->second;
  }
  // Activates the screen and ticks twice, 360 ms apart, then drops whatever the arrival said.
  void Show() {
    w_.SetActive(screen_);
    Tick(0);
    Tick(360);
    ClearSpoken();
  }
  // Order matters: the clock moves first, then the window reactions due by then are applied, and
  // only then does the UI tick see them.
  void Tick(uint64_t ms) {
    now_ += ms;
    SetClockForTests(kStart + now_);
    w_.ApplyDueReactions();
    TickUi();
  }
  Lines Events() { return CurrentReviewLists().lists[kEventsList].lines; }

  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  FakeObjects objects_{game_};
  FakeLot lot_{game_, 16};
  uint64_t now_ = 0;
  uint32_t screen_ = 0;
  FakeWindows::ViewControl view_{};
  uint32_t people_ = 0;
  uint32_t ann_ = 0;
  uint32_t bob_ = 0;
  std::map<uint32_t, std::string> names_;
  Lines calls_;
  bool center_faults_ = false;
  FakeSims sims_{game_};
};

// ---- the camera watch ----

TEST_F(Live, ATurnIsSaidOnlyOnceTheZoomWasSeenAndAnOddZoomSilencesTwoTicks) {
  MakeLiveView();
  Select(ann_);
  Show();
  // The first ticks on a lot only take in the camera's state; nothing is announced.
  Tick(30);
  EXPECT_TRUE(SpokenTexts().empty()) << "nothing on the first ticks on the lot";
  lot_.SetRotation(1);
  Tick(30);
  EXPECT_EQ(SpokenTexts(), Lines{"camera facing north-east"});
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().front(), "camera facing north-east");

  // The zoom moves to 1 and back to 2. What the first change says is cleared, so only the return,
  // "medium view", is checked.
  game_.SetGlobal(kZoomGlobal, 1);
  Tick(30);
  ClearSpoken();
  game_.SetGlobal(kZoomGlobal, 2);
  Tick(30);
  EXPECT_EQ(SpokenTexts(), Lines{"medium view"});

  ClearSpoken();
  // Zoom 4 arrives together with a turn. The next tick, with a readable zoom and another turn, is
  // still silent.
  game_.SetGlobal(kZoomGlobal, 4);
  lot_.SetRotation(2);
  Tick(30);
  game_.SetGlobal(kZoomGlobal, 2);
  lot_.SetRotation(3);
  Tick(30);
  EXPECT_TRUE(SpokenTexts().empty()) << "an unreadable zoom silences that tick and the next";
  // Only the third tick speaks again, with the rotation as it stands by then.
  lot_.SetRotation(0);
  Tick(30);
  EXPECT_EQ(SpokenTexts(), Lines{"camera facing north-west"});
}

TEST_F(Live, FacingWordsAndTheStatusText) {
  struct Case {
    int32_t rotation;
    int facing;
    const char* status;
  };
  // Rotations 0 to 3 give the facings 7, 1, 3 and 5. A rotation of -3 wraps like 1 (since -3 + 4 =
  // 1) and faces north-east.
  const Case cases[] = {{0, 7, "camera: medium view, facing north-west"},
                        {1, 1, "camera: medium view, facing north-east"},
                        {2, 3, "camera: medium view, facing south-east"},
                        {3, 5, "camera: medium view, facing south-west"},
                        {-3, 1, "camera: medium view, facing north-east"}};
  MakeLiveView();
  for (const Case& c : cases) {
    lot_.SetRotation(c.rotation);
    EXPECT_EQ(CameraFacing(), c.facing) << c.rotation;
    EXPECT_EQ(CameraStatusText(), c.status);
  }
  // Zoom 0 is not a known view, so there is no status text at all.
  game_.SetGlobal(kZoomGlobal, 0);
  EXPECT_EQ(CameraStatusText(), "");
}

// The queue is keyed by Bob's neighbour id, 2, and its first line joins the announcement.
TEST_F(Live, AnotherSimSelectedIsSaidOnceWithTheFirstLineOfItsQueue) {
  MakeLiveView();
  Scripted().queues[2] = {"Eat", "Sleep"};
  Show();
  Select(ann_);
  Tick(30);
  // Ann is taken in silently because she is the first selection seen after entering.
  EXPECT_TRUE(SpokenTexts().empty()) << "the first selection after entering";
  Select(bob_);
  Tick(30);
  Tick(30);
  EXPECT_EQ(SpokenTexts(), Lines{"Bob, selected, Eat"});
  EXPECT_EQ(Events().front(), "Bob, selected, Eat");
}

TEST_F(Live, TheCameraFollowsTheSelectedSimAndReturnsAfterCentring) {
  MakeLiveView();
  Select(ann_);
  Show();
  Tick(30);
  EXPECT_EQ(GameFollowedSim(), ann_);
  EXPECT_TRUE(LogCapture::Contains("camera: following Ann"));

  // Centring on a thing stops the follow first, then centres the view.
  calls_.clear();
  const uint32_t chair = objects_.Add({});
  CenterCameraOn(chair);
  EXPECT_EQ(calls_, (Lines{"StopFollow", "CenterView(1)"}));
  EXPECT_TRUE(CameraFollow().centred);
  calls_.clear();
  Tick(30);
  EXPECT_EQ(calls_, Lines{"SetFollowedSim(Ann)"}) << "the next tick follows the selected Sim again";
  EXPECT_TRUE(SpokenTexts().empty());
}

TEST_F(Live, CentringWithoutThePeoplePanelsStopAndAFaultingCentre) {
  MakeLiveView();
  Select(ann_);
  Show();
  Tick(30);
  // Without a matched StopFollow the game's follow is cleared directly.
  game_.WriteU8(FakeGame::Rebase(kStopFollow), 0xCC);
  // Checking the signatures again after the byte write is what makes the code see StopFollow as
  // unmatched.
  CheckSignatures(kFakeImageBase);
  calls_.clear();
  // The faulting centre is still called and logged as failed, and nothing is spoken.
  center_faults_ = true;
  LogCapture::Clear();
  const uint32_t chair = objects_.Add({});
  CenterCameraOn(chair);
  EXPECT_EQ(calls_, (Lines{"SetFollowedSim(0)", "CenterView(1)"}));
  EXPECT_TRUE(LogCapture::Contains("camera: centering on "));
  EXPECT_TRUE(LogCapture::Contains(" failed"));
  EXPECT_TRUE(SpokenTexts().empty());
}

TEST_F(Live, ControlShiftFTogglesFollowingAndNeedsALot) {
  MakeLiveView();
  Select(ann_);
  Show();
  Tick(30);
  // The first toggle frees the camera and the second follows the selected Sim again.
  ToggleFollow();
  ToggleFollow();
  EXPECT_EQ(SpokenTexts(), (Lines{"camera free, not following", "following Ann"}));
  EXPECT_TRUE(CameraFollow().follow_on);

  ClearSpoken();
  // With no Sim selected, the follow is switched on but names nobody.
  Select(0);
  ToggleFollow();
  ToggleFollow();
  EXPECT_EQ(SpokenTexts(), (Lines{"camera free, not following", "follow on; no Sim selected"}));

  ClearSpoken();
  // Without the object module there is no lot: the key is refused and the follow flag is left as
  // it was.
  objects_.RemoveModule();
  ToggleFollow();
  EXPECT_EQ(SpokenTexts(), Lines{"not on a lot"});
  EXPECT_TRUE(CameraFollow().follow_on) << "off a lot nothing flips";
}

// ---- selecting a Sim by number ----

TEST_F(Live, ControlWithADigitCountsOnlyShownPortraitsButPassesTheSlot) {
  MakeLiveView();
  Show();
  std::vector<uint32_t> portraits;
  for (int i = 0; i < 4; ++i) portraits.push_back(w_.NewWindow("cTSWinBtn", people_));
  // Only the first three portraits are scripted, and the second of them is hidden. That leaves two
  // shown portraits, so number index 2, the third Sim, does not exist.
  Scripted().portraits = {portraits[0], portraits[1], portraits[2]};
  w_.SetShown(portraits[1], false);
  SelectSimByNumber(2, false);
  EXPECT_EQ(SpokenTexts(), Lines{"no Sim 3"});
  EXPECT_TRUE(w_.presses().empty());

  ClearSpoken();
  // With all four portraits listed and portrait 1 still hidden, the shown ones are 0, 2 and 3.
  // Index 2 is therefore portraits[3], slot 3, and the household's slot 3 is neighbour 7.
  Scripted().portraits = portraits;
  w_.ClearPresses();
  LogCapture::Clear();
  sims_.SetHousehold({4, 5, 6, 7});
  sims_.ClearHouseholdCalls();
  SelectSimByNumber(2, false);
  EXPECT_EQ(sims_.household_calls(), std::vector<int32_t>{3});
  EXPECT_TRUE(SpokenTexts().empty()) << "the camera watch names the new Sim";
  ASSERT_FALSE(w_.presses().empty());
  EXPECT_EQ(w_.presses().front().window, portraits[3]);
  EXPECT_EQ(w_.presses().back().window, portraits[3]);
  EXPECT_EQ(w_.presses().back().message, 25u) << "the portrait is left after its press";
  EXPECT_TRUE(LogCapture::Contains("select family member 2 (slot 3): neighbor 7, portrait pressed"));
  const HookOverrides& h = Hooks();
  EXPECT_EQ(h.ctrl_pressed_until, 0u);
  ASSERT_NE(h.ctrl_released_until, 0u);
  int16_t answer = 0;
  // 17 is the Control key. The override answers for a time just before ctrl_released_until.
  EXPECT_TRUE(AsyncKeyStateOverride(h, 17, h.ctrl_released_until - 1, &answer));
  EXPECT_EQ(answer, 0) << "Control reads as up";

  // Control+Shift+2 on a slot the game has no Sim for.
  sims_.ClearHouseholdCalls();
  w_.ClearPresses();
  ClearSpoken();
  sims_.SetHousehold({4, 5});
  MutableHooks() = HookOverrides{};
  // With Shift, index 1 asks the household directly for slot 2. A household of {4, 5} has none, so
  // nothing is pressed.
  SelectSimByNumber(1, true);
  EXPECT_EQ(sims_.household_calls(), std::vector<int32_t>{2});
  EXPECT_TRUE(w_.presses().empty());
  EXPECT_EQ(SpokenTexts(), Lines{"no Sim 2"});

  // With a third member present, slot 2 exists; this time Control is made to read as held down
  // rather than released.
  sims_.SetHousehold({4, 6, 5});
  SelectSimByNumber(1, true);
  EXPECT_NE(Hooks().ctrl_pressed_until, 0u) << "Control reads as down";
  EXPECT_EQ(Hooks().ctrl_released_until, 0u);
}

TEST_F(Live, FloorButtonsAreTheStepArrows) {
  MakeLiveView();
  struct Case {
    int which;
    uint32_t expected;
  };
  // 1 is the up arrow and 2 the down arrow; any other value finds no button.
  const Case cases[] = {{1, view_.floor_up}, {2, view_.floor_down}, {0, 0}, {3, 0}};
  for (const Case& c : cases) EXPECT_EQ(FloorButton(view_.window, c.which), c.expected) << c.which;
  // The view control's slot at +364 is pointed at a plain window, which is not taken as a floor
  // button.
  w_.SetU32(view_.window, 364, w_.NewWindow("cTSWin", view_.window));
  EXPECT_EQ(FloorButton(view_.window, 1), 0u) << "a slot holding no button";
}

TEST_F(Live, AShownBuildPanelBesideAHiddenPeoplePanelCountsAsOpen) {
  screen_ = w_.NewWindow("cDDDSimsView", w_.root());
  const uint32_t panel = w_.NewWindow("cWinCPanel", screen_);
  const uint32_t people = w_.NewWindow("cWinPeople", panel);
  // A hidden people panel alone does not count as open, though it is still found.
  w_.SetShown(people, false);
  EXPECT_FALSE(IsControlPanelOpen(screen_));
  EXPECT_EQ(FindPeoplePanel(screen_), people) << "found shown or not";
  // A build panel shown in the same control panel makes the panel count as open.
  w_.NewWindow("cWinArch", panel);
  EXPECT_TRUE(IsControlPanelOpen(screen_));
  EXPECT_TRUE(IsBuildPanelShown(screen_));
}

// ---- the lot search ----

class Search : public Live {
 protected:
  // The list holds a single category before a search; a search that matches shows the two results.
  void SetUp() override {
    Live::SetUp();
    MakeLiveView();
    Select(ann_);
    chair_ = w_.NewWindow("cTSWin", screen_);
    sofa_ = w_.NewWindow("cTSWin", screen_);
    Scripted().list_items = {Thing(chair_, "Chairs", 0)};
    Scripted().result_items = {Thing(chair_, "Dining chair", 1), Thing(sofa_, "Couch", 2)};
    Show();
  }
  // The window argument goes unused: each item's window is set to the group key.
  static ScreenItem Thing(uint32_t window, const char* label, int32_t index) {
    ScreenItem item;
    item.window = kGroupThingsByKind;
    item.kind = kItemLotThingCategory;
    item.label = label;
    item.group = kGroupThingsByKind;
    item.index = index;
    (void)window;
    return item;
  }
  void Type(const std::string& bytes) {
    // Each byte is typed on its own, as the game delivers them.
    for (char c : bytes) TypeIntoSearch(static_cast<uint8_t>(c));
  }
  uint32_t chair_ = 0;
  uint32_t sofa_ = 0;
};

TEST_F(Search, ALeadingSpaceIsIgnoredAndALaterOneSearched) {
  StartLotSearch();
  EXPECT_TRUE(IsLotSearchActive());
  // No search is run for the leading space alone; each character after it searches the text so
  // far.
  Type(" a b");
  EXPECT_EQ(LotSearch().text, "a b");
  EXPECT_EQ(Scripted().calls, (Lines{"search(a)", "search(a )", "search(a b)"}));
}

TEST_F(Search, ControlFOffALotOrWhilePlacing) {
  Scripted().placing = true;
  StartLotSearch();
  Scripted().placing = false;
  Scripted().building = true;
  StartLotSearch();
  Scripted().building = false;
  objects_.RemoveModule();
  StartLotSearch();
  EXPECT_EQ(SpokenTexts(), (Lines{"Finish placing first: Escape, then Control+F.",
                                  "Finish placing first: Escape, then Control+F.", "not on a lot"}));
  EXPECT_FALSE(IsLotSearchActive());
}

TEST_F(Search, MatchesFocusTheFirstResultAndNoMatchLeavesTheFocus) {
  struct Case {
    int32_t count;
    const char* line_start;
  };
  // "c" is typed first and has no match, so each case also hears "c: nothing matches" before its
  // count.
  const Case cases[] = {{1, "ch: 1 found. "}, {3, "ch: 3 found. "}};
  for (const Case& c : cases) {
    ResetLotSearch();
    Scripted().selection = 0;
    Scripted().matches["ch"] = c.count;
    StartLotSearch();
    ClearSpoken();
    Type("ch");
    const Lines spoken = SpokenTexts();
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "c: nothing matches");
    EXPECT_EQ(spoken[1].rfind(c.line_start, 0), 0u) << spoken[1];
    EXPECT_NE(spoken[1].find("Dining chair"), std::string::npos) << spoken[1];
    ASSERT_NE(FocusedItem(), nullptr);
    EXPECT_EQ(FocusedItem()->label, "Dining chair");
    EXPECT_FALSE(CurrentReviewLists().lists[kDetailsList].lines.empty());
  }
  CancelLotSearch();
  ClearSpoken();
  Scripted().matches.clear();
  StartLotSearch();
  // With no matches the focus identity is the one from before typing.
  const FocusIdentity before = Navigator().focus_identity;
  ClearSpoken();
  Type("ch");
  EXPECT_EQ(SpokenTexts().back(), "ch: nothing matches");
  EXPECT_EQ(Navigator().focus_identity, before);
}

TEST_F(Search, BackspaceRemovesAWholeCharacterAndEmptyingRestoresTheLists) {
  StartLotSearch();
  const FocusIdentity saved = LotSearch().saved_focus;
  // saved_focus is taken only by the first Control+F, so the second leaves it as it was.
  StartLotSearch();  // a second Control+F only repeats the instructions
  EXPECT_EQ(LotSearch().saved_focus, saved);
  // The single byte typed in the Western page becomes a longer text, and one Backspace removes all
  // of it.
  Type(EAcuteByte());
  EXPECT_EQ(LotSearch().text, TypedEAcute());
  SearchBackspace();
  EXPECT_EQ(LotSearch().text, "");

  Scripted().matches["c"] = 1;
  Scripted().calls.clear();
  ClearSpoken();
  Type("c");
  ASSERT_TRUE(LotSearch().results_shown);
  SearchBackspace();
  EXPECT_FALSE(LotSearch().results_shown);
  // Typing "c" searches and then shows the results (1000). Backspace goes back to the list,
  // selection 0, and clears the game's search.
  EXPECT_EQ(Scripted().calls, (Lines{"search(c)", "select(13,1000)", "select(13,0)", "select(13,0)", "clear"}));
  EXPECT_EQ(SpokenTexts().back(), "search empty");
  EXPECT_EQ(Scripted().selection, 0) << "the lists are back";
}

TEST_F(Search, StepsBeforeAMatchAndEscapeAfterNone) {
  StartLotSearch();
  ClearSpoken();
  SearchStep(-1);
  SearchJumpToEnd(true);
  OpenSearchResult(false);
  // Stepping, jumping and opening each refuse with the same hint while the text is empty.
  EXPECT_EQ(SpokenTexts(), Lines(3, "Type part of a name first."));
  ClearSpoken();
  Type("x");
  ClearSpoken();
  Scripted().calls.clear();
  CancelLotSearch();
  EXPECT_EQ(SpokenTexts(), Lines{"search cancelled"});
  // A search that never showed results has nothing to restore, so no game call is made.
  EXPECT_TRUE(Scripted().calls.empty()) << "nothing to restore";
  EXPECT_FALSE(IsLotSearchActive());
}

TEST_F(Search, EnterWithControlWalksAndEndsTheSearchWithTheResultsShown) {
  Scripted().matches["c"] = 2;
  StartLotSearch();
  Type("c");
  Scripted().calls.clear();
  // With Control, Enter asks for a walk and ends the search, and the results stay shown.
  OpenSearchResult(true);
  EXPECT_EQ(Scripted().calls, Lines{"walk"});
  EXPECT_FALSE(IsLotSearchActive());
  EXPECT_TRUE(LotSearch().results_shown);
}

TEST_F(Search, ADoubleByteCharacterWaitsForItsTrailByte) {
  ASSERT_TRUE(UseDoubleByteCodePage());
  Scripted().matches[Hiragana()] = 1;
  StartLotSearch();
  Scripted().calls.clear();
  // 0x82 is a lead byte in the double-byte page, so no search runs until its trail byte comes.
  TypeIntoSearch(0x82);
  EXPECT_TRUE(Scripted().calls.empty()) << "a lead byte waits";
  TypeIntoSearch(0xA0);
  ASSERT_FALSE(Scripted().calls.empty());
  EXPECT_EQ(Scripted().calls.front(), "search(" + Hiragana() + ")");
  EXPECT_EQ(LotSearch().text, Hiragana());
  UseWesternCodePage();
}

// ---- the lot search over the game model's own lots ----

// The real search of the lot browser behind the screen seam: things laid out with
// the object kit, their shown names in the game's code page as the game's
// catalogue strings give them (a definition's own name is an internal one).
class LotSearchOverThings : public Live {
 protected:
  // The real seams are captured by restoring and then copying them. The scripted ones are
  // installed, and the search and group seams are put back to the real ones. The search thus runs
  // through the lot browser while everything else stays scripted.
  void SetUp() override {
    Live::SetUp();
    RestoreScreenNeighbours();
    const ScreenNeighbours real = Neighbours();
    ScriptNeighbours();
    ScreenNeighbours& n = Neighbours();
    n.search_lot_objects = real.search_lot_objects;
    n.clear_object_search = real.clear_object_search;
    n.group_selection = real.group_selection;
    n.set_group_selection = real.set_group_selection;
    n.take_group_selection = real.take_group_selection;
    n.step_group_selection = real.step_group_selection;
    n.current_group_kind = real.current_group_kind;
    n.build_kind_groups = real.build_kind_groups;
    n.build_room_groups = real.build_room_groups;
    // The game model's seams that would reach the camera, balloons, tools, queues and looks are
    // stubbed with empty answers.
    ModelNeighbours& m = GameModelNeighbours();
    m.center_camera_on = [](uint32_t) {};
    m.last_balloon_words = [](uint32_t) { return std::string(); };
    m.is_move_tool_active = [] { return false; };
    m.action_queue_lines = [](int32_t) { return Lines{}; };
    m.describe_appearance = [](const std::string&) { return std::string(); };
    ResetLotBrowser();
    MakeLiveView();
    Select(ann_);
    lot_.InstallRooms();
    lot_.AddRoomRecord(kKitchen, {24});
    lot_.AddRoomRecord(kHall, {16});
    // On level 1, every tile with x below 8 is kitchen and the rest is hall.
    for (int32_t x = 0; x < 16; ++x)
      for (int32_t y = 0; y < 16; ++y) lot_.SetRoom(1, x, y, x < 8 ? kKitchen : kHall);
  }
  void TearDown() override {
    UseWesternCodePage();
    ResetLotBrowser();
    RestoreModelNeighbours();
    Live::TearDown();
  }
  // name: in the game's code page.
  uint32_t Thing(const std::string& name, int32_t tile_x, int32_t tile_y) {
    auto known = definitions_.find(name);
    if (known == definitions_.end()) {
      const uint32_t definition = objects_.Definition(
          {"Thing " + std::to_string(definitions_.size()), 0, {{kKindWord, 4}, {kCatalogSetWord, kCatalogSet}}});
      objects_.SetStrings(definition, kCatalogSet, kCtssTag, {name});
      known = definitions_.emplace(name, definition).first;
    }
    FakeObjectSpec spec;
    spec.definition = known->second;
    // A thing stands at its tile's centre: tile 12 gives 12 * 16 + 8 = 200.
    spec.x = tile_x * 16 + 8;
    spec.y = tile_y * 16 + 8;
    spec.level = 1;
    return objects_.Add(spec);
  }
  void Type(const std::string& bytes) {
    for (char c : bytes) TypeIntoSearch(static_cast<uint8_t>(c));
  }
  // Types text into a fresh search; the last line said.
  std::string Search(const std::string& bytes) {
    ResetLotSearch();
    StartLotSearch();
    ClearSpoken();
    Type(bytes);
    const Lines spoken = SpokenTexts();
    return spoken.empty() ? std::string() : spoken.back();
  }
  static constexpr int kKindWord = 9;
  static constexpr int kCatalogSetWord = 41;
  static constexpr uint32_t kCatalogSet = 140;
  static constexpr uint32_t kCtssTag = 0x43545353;
  std::map<std::string, uint32_t> definitions_;
  static constexpr uint16_t kKitchen = 1;
  static constexpr uint16_t kHall = 2;
};

TEST_F(LotSearchOverThings, AThreeThingLotWithAnAccentedName) {
  Thing("Chair", 1, 1);
  Thing(std::string("Caf") + EAcuteByte() + " table", 2, 1);
  Thing("Sofa", 12, 2);
  Show();
  const std::string cafe = "Caf" + TypedEAcute() + " table";
  struct Case {
    std::string typed;
    std::string line_start;
    std::string focused;  // empty: the focus stays
  } cases[] = {
      {"ch", "ch: 1 found. ", "Chair"},
      {std::string("caf") + EAcuteByte(), "caf" + TypedEAcute() + ": 1 found. ", cafe},
      {"TABLE", "TABLE: 1 found. ", cafe},
      {"zz", "zz: nothing matches", ""},
  };
  for (const Case& c : cases) {
    const FocusIdentity before = Navigator().focus_identity;
    const std::string line = Search(c.typed);
    EXPECT_EQ(line.rfind(c.line_start, 0), 0u) << c.typed << ": " << line;
    if (c.focused.empty()) {
      EXPECT_EQ(Navigator().focus_identity, before) << c.typed;
    } else {
      ASSERT_NE(FocusedItem(), nullptr) << c.typed;
      EXPECT_NE(FocusedItem()->label.find(c.focused), std::string::npos) << FocusedItem()->label;
      EXPECT_NE(line.find(c.focused), std::string::npos) << line;
    }
    // Ends each search before the next case starts its own.
    CancelLotSearch();
  }
}

TEST_F(LotSearchOverThings, ThreeHundredThingsOfTwelveKindsGroupAlikeNames) {
  const char* kinds[] = {"Chair", "Chandelier", "Chess Table", "Armchair", "Lamp", "Bed",
                         "Sofa",  "Desk",       "Rug",         "Sink",     "Stove", "Toilet"};
  // Thing i stands on tile (i % 16, (i / 16) % 16); for example, thing 17 stands on tile (1, 1).
  for (int32_t i = 0; i < 300; ++i) Thing(kinds[i % 12], i % 16, (i / 16) % 16);
  Show();
  // Four kinds hold "ch"; each kind is one result however many of it stand there.
  const std::string line = Search("ch");
  EXPECT_EQ(line.rfind("ch: 4 found. ", 0), 0u) << line;
  ASSERT_NE(FocusedItem(), nullptr);
  EXPECT_EQ(FocusedItem()->label.find("Armchair"), std::string::npos)
      << "a name starting with the text comes before one holding it: " << FocusedItem()->label;
  EXPECT_EQ(Search("stove").rfind("stove: 1 found. ", 0), 0u);
  EXPECT_EQ(Search("xyz"), "xyz: nothing matches");
}

// Enter on a thing reaches the game model's own browser: alike things open as a
// group, a single thing gets its menu.
TEST_F(LotSearchOverThings, EnterOpensAnAlikeGroupOrTheThingsMenu) {
  Thing("Chair", 1, 1);
  Thing("Chair", 2, 1);
  Thing("Sofa", 12, 2);
  objects_.SetCurrentTool(objects_.NewTool(objects_.picker_class));
  Show();
  Search("sofa");
  ASSERT_NE(FocusedItem(), nullptr);
  ActivateFocused();
  // A single sofa opens the thing's menu at once.
  ASSERT_EQ(objects_.menu_calls().size(), 1u);
  CancelLotSearch();
  Search("chair");
  ASSERT_NE(FocusedItem(), nullptr);
  ActivateFocused();
  EXPECT_EQ(objects_.menu_calls().size(), 1u) << "two chairs open as a group, not a menu";
  // The group lists both chairs, each with its own menu.
  ASSERT_NE(FocusedItem(), nullptr);
  const ScreenGroup& group = Navigator().groups[static_cast<size_t>(Navigator().focused_group)];
  ASSERT_EQ(group.items.size(), 2u);
  for (const ScreenItem& item : group.items) EXPECT_EQ(item.label.rfind("Chair, ", 0), 0u) << item.label;
  ActivateFocused();
  ASSERT_EQ(objects_.menu_calls().size(), 2u);
  // The chair focused in the group opens the menu of its own object.
  EXPECT_EQ(objects_.menu_calls().back().object_id, static_cast<uint32_t>(FocusedItem()->index));
  CancelLotSearch();
}

TEST_F(LotSearchOverThings, ADoubleByteNameFoundAndBackspacedAway) {
  ASSERT_TRUE(UseDoubleByteCodePage());
  Thing("\x82\xA0 lamp", 1, 1);
  Thing("Chair", 2, 1);
  Thing("Sofa", 12, 2);
  Show();
  const FocusIdentity before = Navigator().focus_identity;
  const std::string line = Search("\x82\xA0");
  // The UI speaks Japanese here: the lines come from the message table.
  EXPECT_EQ(line.rfind(FormatString(ModText(kMsgNameOneFound), Hiragana()), 0), 0u) << line;
  ASSERT_NE(FocusedItem(), nullptr);
  EXPECT_NE(FocusedItem()->label.find(Hiragana() + " lamp"), std::string::npos) << FocusedItem()->label;
  ASSERT_TRUE(LotSearch().results_shown);
  SearchBackspace();
  EXPECT_EQ(LotSearch().text, "") << "both bytes of the character go";
  EXPECT_FALSE(LotSearch().results_shown);
  EXPECT_EQ(SpokenTexts().back(), ModText(kMsgSearchEmpty));
  // Emptying the search returns the focus to where it was before.
  EXPECT_EQ(Navigator().focus_identity, before);
}

// ---- the keys, through the core's routing and the default handlers ----

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kChar = 0x0102;
constexpr intptr_t kOwnModifierState = 1 << 25;
constexpr uint32_t kShiftKey = 0x10;
constexpr uint32_t kControlKey = 0x11;

// Every message goes through the core's routing and dispatch, with the mod's own modifier-state
// flag set.
inline bool Send(uint32_t message, uintptr_t word) {
  return DispatchRoutedMessage(RouteMessage(message), word, kOwnModifierState);
}
// Whether the mod took the key's down.
inline bool Key(uint32_t vk) {
  // The key-up is sent whatever happened to the key-down.
  const bool taken = Send(kKeyDown, vk);
  Send(kKeyUp, vk);
  return taken;
}
inline void Typed(uint32_t vk, char c) {
  Send(kKeyDown, vk);
  Send(kChar, static_cast<uint8_t>(c));
  Send(kKeyUp, vk);
}
// Control, and optionally Shift, are held around the key and released in the reverse order.
inline bool WithControl(uint32_t vk, bool shift = false) {
  Send(kKeyDown, kControlKey);
  if (shift) Send(kKeyDown, kShiftKey);
  const bool taken = Key(vk);
  if (shift) Send(kKeyUp, kShiftKey);
  Send(kKeyUp, kControlKey);
  return taken;
}

class LiveKeys : public Search {
 protected:
  // Starts from the default key handlers and a released keyboard, on top of Search's live view.
  void SetUp() override {
    Search::SetUp();
    RestoreKeyHandlers();
    ResetKeyboardState();
  }
  void TearDown() override {
    ResetKeyboardState();
    Search::TearDown();
  }
};

TEST_F(LiveKeys, ControlFTypingDownTabAndEscape) {
  // "c" and "ch" both find the two results, so Down has a second result to move to.
  Scripted().matches = {{"c", 2}, {"ch", 2}};
  WithControl('F');
  EXPECT_TRUE(IsLotSearchActive());
  ASSERT_FALSE(SpokenTexts().empty());
  EXPECT_EQ(SpokenTexts().back().rfind("Find a thing of the lot", 0), 0u);
  ClearSpoken();
  Typed('C', 'c');
  Typed('H', 'h');
  EXPECT_EQ(LotSearch().text, "ch");
  EXPECT_EQ(FocusedItem()->label, "Dining chair");
  // 0x28 is the Down arrow; it steps within the results.
  Key(0x28);
  EXPECT_EQ(FocusedItem()->label, "Couch");
  const int32_t group = Navigator().focused_group;
  // 0x09 is Tab.
  Key(0x09);
  EXPECT_FALSE(IsLotSearchActive()) << "Tab ends the search and goes on";
  EXPECT_NE(Navigator().focused_group, group);

  WithControl('F');
  ClearSpoken();
  // 0x1B is Escape.
  Key(0x1B);
  EXPECT_FALSE(IsLotSearchActive());
  EXPECT_EQ(SpokenTexts(), Lines{"search cancelled"});
}

TEST_F(LiveKeys, LeavingTheLiveViewEndsTheSearchSilently) {
  WithControl('F');
  ASSERT_TRUE(IsLotSearchActive());
  const uint32_t other = w_.NewWindow("cTSWin", w_.root());
  w_.NewWindow("cTSWinBtn", other);
  w_.SetActive(other);
  Tick(0);
  Tick(360);
  // The ticks let the new screen take over; the search ends without a word about it.
  Tick(300);
  EXPECT_FALSE(IsLotSearchActive());
  for (const std::string& line : SpokenTexts()) EXPECT_EQ(line.find("search"), std::string::npos) << line;
  EXPECT_FALSE(LotSearch().results_shown);
}

TEST_F(LiveKeys, ControlWithDigitsAndControlShiftF) {
  std::vector<uint32_t> portraits;
  for (int i = 0; i < 3; ++i) portraits.push_back(w_.NewWindow("cTSWinBtn", people_));
  Scripted().portraits = portraits;
  sims_.SetHousehold({4, 5, 6});
  sims_.ClearHouseholdCalls();
  // Control+3 is number index 2. With all three portraits shown, it presses portraits[2] and asks
  // the household for slot 2.
  WithControl('3');
  EXPECT_EQ(sims_.household_calls(), std::vector<int32_t>{2});
  EXPECT_EQ(w_.presses().back().window, portraits[2]);
  ClearSpoken();
  // Shift turns Control+F from the search into the follow toggle.
  WithControl('F', true);
  EXPECT_EQ(SpokenTexts(), Lines{"camera free, not following"});
}

TEST_F(LiveKeys, ControlRCyclesTheFilterOnlyWithTheMoveTool) {
  WithControl('R');
  EXPECT_EQ(RoomFilterIndex(), 0) << "without the move tool Control+R repeats the focus";
  objects_.SetCurrentTool(objects_.NewTool(objects_.move_tool_class));
  WithControl('R');
  // Filter index 1 is the kitchen.
  EXPECT_EQ(RoomFilterIndex(), 1);
  EXPECT_EQ(SpokenTexts().back(), "only products for: kitchen");
}

// ---- the lot browser's current thing, through the default tables ----

// The lot's things as the game model lists them; the keys, and what the screens
// reach of the lot browser, the look of a Sim and the walk, as the defaults set them.
class CurrentThing : public LotSearchOverThings {
 protected:
  void SetUp() override {
    LotSearchOverThings::SetUp();
    // The scripted seams are kept, and only the default walk is put back over them, so
    // Control+Enter really clicks the spot.
    const ScreenNeighbours scripted = Neighbours();
    RestoreScreenNeighbours();
    const auto walk = Neighbours().walk_to_current_object;
    Neighbours() = scripted;
    Neighbours().walk_to_current_object = walk;
    RestoreKeyHandlers();
    ResetKeyboardState();
    ModelNeighbours& m = GameModelNeighbours();
    m.neighbor_name_cached = [](int32_t id) {
      auto it = Scripted().names.find(id);
      return it == Scripted().names.end() ? std::string() : it->second;
    };
    m.describe_appearance = [](const std::string& key) {
      return std::string(key == "c008ma" ? "dark curly hair" : key == "b003fa" ? "blue overalls" : "");
    };
    // Ann and Bob are listed as persons; Bob's kind has look strings (set 200):
    // body second, head third.
    for (uint32_t person : {ann_, bob_}) objects_.SetAttribute(game_.ReadU32(person + 288), kKindWord, 2);
    objects_.SetStrings(game_.ReadU32(bob_ + 288), 200, kStrTag, {"skin=dark", "body=b003fa", "head=c008ma"});
    objects_.SetCurrentTool(objects_.NewTool(objects_.picker_class));
  }
  void TearDown() override {
    ResetKeyboardState();
    LotSearchOverThings::TearDown();
  }
  // The thing the search found stays focused with the search ended.
  void FocusFound(const std::string& typed) {
    // Search and then end it, so the found thing stays focused without an active search.
    Search(typed);
    EndLotSearch();
    ClearSpoken();
  }
  static constexpr uint32_t kStrTag = 0x53545223;
  static constexpr uint32_t kEnterKey = 0x0D;
  static constexpr uint32_t kEKey = 'E';
};

// Control+Enter sends the selected Sim to the thing in focus by a click on its
// spot; with no thing current, or one that has gone, the key is the game's.
TEST_F(CurrentThing, ControlEnterWalksToTheFocusedThingElseLeavesTheKey) {
  const uint32_t sofa = Thing("Sofa", 12, 2);
  Thing("Lamp", 3, 3);
  Show();
  enum class Before { kNothing, kFound, kFoundAndSearching, kFoundAndGone };
  struct Case {
    const char* name;
    Before before;
    bool taken;
  } cases[] = {
      {"no thing current", Before::kNothing, false},
      {"the sofa focused", Before::kFound, true},
      {"the sofa a result of the open search", Before::kFoundAndSearching, true},
      {"the sofa gone from the lot", Before::kFoundAndGone, false},
  };
  for (const Case& c : cases) {
    const size_t calls = objects_.menu_calls().size();
    if (c.before == Before::kFoundAndSearching) {
      Search("sofa");
      ClearSpoken();
    } else if (c.before != Before::kNothing) {
      FocusFound("sofa");
    }
    // Removing the sofa after the focus leaves a current thing that no longer exists.
    if (c.before == Before::kFoundAndGone) objects_.Remove(sofa);
    EXPECT_EQ(WithControl(kEnterKey), c.taken) << c.name;
    if (!c.taken) {
      EXPECT_EQ(objects_.menu_calls().size(), calls) << c.name;
      EXPECT_TRUE(SpokenTexts().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(objects_.menu_calls().size(), calls + 1) << c.name;
    const FakeMenuCall& walk = objects_.menu_calls().back();
    EXPECT_EQ(walk.object_id, 0u) << c.name << ": a walk clicks the spot, not the thing";
    // The sofa is on tile (12, 2), so the click lands at 12 * 16 + 8 = 200, 2 * 16 + 8 = 40.
    EXPECT_EQ(walk.a, 12u * 16 + 8) << c.name;
    EXPECT_EQ(walk.b, 2u * 16 + 8) << c.name;
    EXPECT_EQ(SpokenTexts(), Lines{"walking there"}) << c.name;
    // Cases that take the key end any search they opened before the next one begins.
    CancelLotSearch();
  }
}

// Control+Shift+E tells the look of the Sim in focus in the lot's lists, and of
// the selected Sim when the focus is on any other thing.
TEST_F(CurrentThing, ControlShiftEDescribesTheFocusedSimElseTheSelectedOne) {
  Thing("Sofa", 12, 2);
  Show();
  struct Case {
    const char* typed;
    std::string spoken;
  } cases[] = {
      {"bob", "Bob. head: dark curly hair. body: blue overalls"},
      {"sofa", "Ann: the mod has no description of this look"},
  };
  for (const Case& c : cases) {
    FocusFound(c.typed);
    EXPECT_TRUE(WithControl(kEKey, true)) << c.typed;
    EXPECT_EQ(SpokenTexts(), Lines{c.spoken}) << c.typed;
    CancelLotSearch();
  }
}

// The details list of a thing's item is the lot browser's own: an alike group's
// count and how to open it, a Sim's look, a single thing's name first.
TEST_F(CurrentThing, AThingsDetailsAreTheBrowsersLines) {
  Thing("Chair", 1, 1);
  Thing("Chair", 2, 1);
  Thing("Sofa", 12, 2);
  Show();
  struct Case {
    const char* typed;
    Lines first;         // the details begin so
    std::string within;  // and hold this line
  } cases[] = {
      {"chair", {"Chair, 2 alike", "Enter lists them one by one"}, ""},
      {"bob", {"Bob"}, "head: dark curly hair"},
      {"sofa", {"Sofa"}, ""},
  };
  for (const Case& c : cases) {
    FocusFound(c.typed);
    const Lines& details = CurrentReviewLists().lists[kDetailsList].lines;
    ASSERT_GE(details.size(), c.first.size() + 1) << c.typed;
    EXPECT_EQ(Lines(details.begin(), details.begin() + static_cast<ptrdiff_t>(c.first.size())), c.first) << c.typed;
    if (!c.within.empty()) {
      EXPECT_NE(std::find(details.begin(), details.end(), c.within), details.end()) << c.typed;
    }
    // Each details list ends with the position line.
    EXPECT_EQ(details.back().rfind("1 of 1", 0), 0u) << details.back();
    CancelLotSearch();
  }
}

// Paging back to the kind already open returns to the thing last focused there,
// not to the first of the list.
TEST_F(CurrentThing, PagingBackToTheOpenKindRefocusesTheCurrentThing) {
  Thing("Sofa", 12, 2);
  Show();
  // Page 0 of the kinds, moving forward, opens the first kind.
  PageLotThings(0, 1);  // the first kind: the Sims, Ann nearest
  ASSERT_NE(FocusedItem(), nullptr);
  ASSERT_EQ(FocusedItem()->kind, kItemLotThing);
  EXPECT_EQ(FocusedItem()->label.rfind("Ann", 0), 0u) << FocusedItem()->label;
  MoveInGroup(1);
  ASSERT_EQ(FocusedItem()->label.rfind("Bob", 0), 0u) << FocusedItem()->label;
  const int32_t bob = FocusedItem()->index;
  EXPECT_EQ(CurrentLotObjectId(), bob);
  const int32_t things = Navigator().focused_group;
  // Leaves the group, so the next page turn has to find its way back.
  CycleGroup(1);
  ASSERT_NE(Navigator().focused_group, things);
  PageLotThings(0, 1);
  ASSERT_NE(FocusedItem(), nullptr);
  EXPECT_EQ(FocusedItem()->index, bob) << FocusedItem()->label;
}

// ---- page turns and the room filter ----

class Pages : public Live {
 protected:
  void SetUp() override {
    Live::SetUp();
    screen_ = w_.NewWindow("cTSWin", w_.root());
    w_.SetRect(screen_, {0, 0, 800, 600});
  }
  // Pages of two products each; a product named "Fridge" is for the kitchen.
  static std::vector<std::vector<FakeCatalogProduct>> Catalogue(int pages, int kitchen_page = -1) {
    std::vector<std::vector<FakeCatalogProduct>> all;
    for (int p = 0; p < pages; ++p) {
      // Each page holds a bed and a lamp. On kitchen_page the lamp is replaced by a Fridge with
      // mask 0x01, the product the kitchen filter keeps.
      all.push_back({{"Bed " + std::to_string(p + 1), 0x02, 300}, {"Lamp " + std::to_string(p + 1), 0x08, 50}});
      if (p == kitchen_page) all.back()[1] = {"Fridge", 0x01, 600};
    }
    return all;
  }
  void Settle() {
    // Activates the catalogue screen and lets it settle before the test speaks.
    w_.SetActive(screen_);
    Tick(0);
    Tick(360);
    ClearSpoken();
  }
  // Anything said when the focus is set is cleared at once.
  bool FocusOn(uint32_t window) { return FocusWindowItem(window, &ClearSpoken); }
  uint32_t FocusedWindow() {
    const ScreenItem* item = FocusedItem();
    return item == nullptr ? 0 : item->window;
  }
};

TEST_F(Pages, DownOnTheLastProductTurnsThePageAndSaysTheFirstOfTheNext) {
  FakePagedCatalog catalogue(game_, w_, screen_, Catalogue(3), 2);
  Settle();
  ASSERT_TRUE(FocusOn(catalogue.buttons()[1]));
  LogCapture::Clear();
  MoveInGroup(1);
  EXPECT_TRUE(LogCapture::Contains("page turn next"));
  EXPECT_TRUE(SpokenTexts().empty());
  // At 249 ms the page has already turned, but nothing is said until 250 ms.
  Tick(249);
  EXPECT_TRUE(SpokenTexts().empty());
  EXPECT_EQ(catalogue.page(), 1) << "the game has refilled the list";
  Tick(1);
  const Lines spoken = SpokenTexts();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("next page. Bed 2", 0), 0u) << spoken[0];
  EXPECT_EQ(FocusedWindow(), catalogue.buttons()[0]);
  const Lines& details = CurrentReviewLists().lists[kDetailsList].lines;
  ASSERT_FALSE(details.empty());
  EXPECT_NE(details.front().find("Bed 2"), std::string::npos);

  // Up on the first product goes back a page and lands on its last product.
  ClearSpoken();
  // Up on the first product turns back, and the focus lands on the page's last product.
  MoveInGroup(-1);
  Tick(250);
  ASSERT_EQ(SpokenTexts().size(), 1u);
  EXPECT_EQ(SpokenTexts()[0].rfind("previous page. Lamp 1", 0), 0u) << SpokenTexts()[0];
  EXPECT_EQ(FocusedWindow(), catalogue.buttons()[1]);
}

TEST_F(Pages, ADisabledOrMissingArrowIsNotPressedAndTheFocusStays) {
  for (bool remove : {false, true}) {
    FakePagedCatalog catalogue(game_, w_, screen_, Catalogue(3), 2);
    if (remove)
      catalogue.RemoveArrows();
    else
      catalogue.DisableArrows();
    Settle();
    ASSERT_TRUE(FocusOn(catalogue.buttons()[1]));
    w_.ClearPresses();
    MoveInGroup(1);
    Tick(300);
    EXPECT_EQ(catalogue.presses(), 0) << remove;
    EXPECT_EQ(FocusedWindow(), catalogue.buttons()[1]) << remove;
    // Hiding the list keeps the next iteration from finding this catalogue.
    w_.SetShown(catalogue.list(), false);
  }
}

TEST_F(Pages, AGroupOfArrowsAloneSplitsAt512) {
  const uint32_t left = w_.NewWindow("cTSWinBtn", screen_);
  const uint32_t right = w_.NewWindow("cTSWinBtn", screen_);
  ScreenGroup group;
  // Arrows at x 400 and 600 fall on either side of 512: the right one turns forward and the left
  // one back.
  for (auto [window, x] : {std::pair<uint32_t, int32_t>{left, 400}, {right, 600}}) {
    ScreenItem arrow;
    arrow.window = window;
    arrow.left = x;
    arrow.right = x + 10;
    arrow.top = 0;
    arrow.bottom = 50;
    group.items.push_back(arrow);
  }
  EXPECT_EQ(FindPageButton(group, 1), right);
  EXPECT_EQ(FindPageButton(group, -1), left);
  // A disabled arrow is not offered, so there is nothing to press.
  w_.SetEnabledByte(right, 0);
  EXPECT_EQ(FindPageButton(group, 1), 0u);
}

TEST_F(Pages, APlainTurnSkipsLabelsForTheFirstProduct) {
  FakePagedCatalog catalogue(game_, w_, screen_, Catalogue(2), 2);
  const uint32_t label = w_.NewWindow("cTSWinText", catalogue.list());
  w_.SetName(label, "Seating");
  // The label sits above the list, at y -40 to -30; the turn lands on the first product, not on
  // it.
  w_.SetRect(label, {20, -40, 200, -30});
  Settle();
  ASSERT_TRUE(FocusOn(catalogue.buttons()[1]));
  MoveInGroup(1);
  Tick(250);
  EXPECT_EQ(FocusedWindow(), catalogue.buttons()[0]);
}

TEST_F(Pages, TheKitchenFilterWalksPagesUntilAKitchenProductOrForty) {
  {
    // Fifty pages with no kitchen product (kitchen_page 50 matches none of pages 0 to 49). The
    // walk gives up after 40 turns.
    FakePagedCatalog catalogue(game_, w_, screen_, Catalogue(50), 2, 50);
    Settle();
    SetRoomFilterIndex(1);
    ASSERT_TRUE(FocusOn(catalogue.buttons()[0]));
    MoveInGroup(1);
    // Up to 45 ticks, more than the 40 turns the walk is allowed.
    for (int i = 0; i < 45 && SpokenTexts().empty(); ++i) Tick(250);
    EXPECT_EQ(SpokenTexts(), Lines{"no more products for kitchen this way"});
    EXPECT_EQ(catalogue.presses(), 40);
    Tick(250);
    Tick(250);
    EXPECT_EQ(catalogue.presses(), 40) << "the walk stops there";
    w_.SetShown(catalogue.list(), false);
    Tick(300);
  }
  ClearSpoken();
  // The Fridge is on page 2, so the walk turns twice and focuses the second product.
  FakePagedCatalog catalogue(game_, w_, screen_, Catalogue(6, 2), 2, 50);
  Settle();
  SetRoomFilterIndex(1);
  ASSERT_TRUE(FocusOn(catalogue.buttons()[0]));
  MoveInGroup(1);
  for (int i = 0; i < 10 && SpokenTexts().empty(); ++i) Tick(250);
  const Lines spoken = SpokenTexts();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("next page. Fridge", 0), 0u) << spoken[0];
  EXPECT_EQ(catalogue.page(), 2);
  EXPECT_EQ(FocusedWindow(), catalogue.buttons()[1]);
}

TEST_F(Pages, ControlREightTimesComesBackToEveryRoom) {
  // Seven room filters and then back to index 0, every room; eight presses make the full cycle.
  for (int i = 0; i < 8; ++i) CycleCatalogRoomFilter();
  EXPECT_EQ(SpokenTexts(), (Lines{"only products for: kitchen", "only products for: bathroom",
                                  "only products for: bedroom", "only products for: living room",
                                  "only products for: dining room", "only products for: study",
                                  "only products for: outside", "products for every room"}));
  EXPECT_FALSE(RoomFilterOn());
}

}  // namespace live_cases
