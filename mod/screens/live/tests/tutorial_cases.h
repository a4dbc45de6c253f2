// The tutorial watch over the fake live view: the game's tutorial dialog, its
// highlight and help-tip icon, the tutorial object with its texts and the help-tip
// flag, and the game's ScreenToWorld behind a live hook. The ticks run through the
// navigator's TickUi and the keys through the core's routing and the default key
// handlers. Included by the native and the Windows test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_tutorial.h"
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
#include "mod/game/lists/lot_captions.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/live/tutorial.h"

namespace tutorial_cases {

std::vector<std::string> SpokenTexts();
void ClearSpoken();

using Lines = std::vector<std::string>;

constexpr uint64_t kStart = 5000000;
// ObjectModule::ShowHelpTip, for breaking its checked row.
constexpr uint32_t kShowHelpTipAddress = 0x532060;
constexpr uint32_t kSelectedFlag = 0x02;  // person +276
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr intptr_t kOwnModifierState = 1 << 25;
constexpr uint32_t kControlKey = 0x11;
constexpr uint32_t kEscape = 0x1B;

inline std::string T(int id) { return ModText(id); }
inline std::string Step(int id) { return T(kMsgTutorial2) + " " + T(id); }

class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    RestoreScreenNeighbours();
    RestoreKeyHandlers();
    // The lot's own lists are the game model's; the screen's windows are what matters here.
    Neighbours().build_kind_groups = [] { return ScreenGroup{}; };
    Neighbours().build_room_groups = [] { return ScreenGroup{}; };
    SetClockForTests(kStart);
    MutableHooks() = HookOverrides{};
    ResetUiState();
    ResetKeyboardState();
    lot_.SetRotation(0);
    for (int i = 0; i < 60; ++i) texts_.push_back("Game step " + std::to_string(i) + ".");
    ClearSpoken();
    LogCapture::Clear();
  }
  void TearDown() override {
    ResetKeyboardState();
    ResetUiState();
    RestoreKeyHandlers();
    RestoreScreenNeighbours();
    ClearDescriptionCaches();
    ClearClockForTests();
    ClearSpoken();
  }

  // The live view with a camera panel (its label and two buttons), the tutorial
  // object with its texts, a selected Sim on the second floor.
  void MakeLiveView() {
    live_ = w_.NewWindow("cDDDSimsView", w_.root());
    w_.SetRect(live_, {0, 0, 800, 600});
    const uint32_t panel = w_.NewWindow("cTSWin", live_);
    w_.SetRect(panel, {600, 400, 800, 600});
    const uint32_t label = w_.NewWindow("cTSWinText", panel);
    w_.SetName(label, "Camera");
    w_.SetRect(label, {610, 410, 700, 430});
    zoom_in_ = Button(panel, "Zoom in", {610, 440, 650, 470});
    zoom_out_ = Button(panel, "Zoom out", {700, 440, 740, 470});
    FakeObjectSpec sim;
    sim.kind = FakeObjectKind::kPerson;
    sim.definition = objects_.Definition({"Bob", 0, {}});
    sim.person_flags = kSelectedFlag;
    sim.level = 2;
    objects_.Add(sim);
    tutorial_.StartTutorial(texts_);
  }
  uint32_t Button(uint32_t parent, const char* text, FakeRect rect) {
    const uint32_t button = w_.NewWindow("cTSWinBtn", parent);
    w_.SetText(button, text);
    w_.SetRect(button, rect);
    return button;
  }
  // The dialog with the step's text, and its unlabelled button that hides the text.
  uint32_t OpenDialog(const std::string& text) {
    const uint32_t dialog = tutorial_.Dialog(live_, {{"cWinTextWrap", text}});
    hide_button_ = Button(dialog, "", {560, 100, 600, 120});
    return dialog;
  }
  void Show() {
    w_.SetActive(live_);
    Tick(0);
    Tick(360);
    ClearSpoken();
  }
  void Tick(uint64_t ms) {
    now_ += ms;
    SetClockForTests(kStart + now_);
    TickUi();
  }
  uint32_t Thing(const char* name, int32_t x, int32_t y, int32_t level) {
    FakeObjectSpec spec;
    spec.definition = objects_.Definition({name, 0, {}});
    spec.x = x;
    spec.y = y;
    spec.level = level;
    return objects_.Add(spec);
  }
  Lines Events() { return CurrentReviewLists().lists[kEventsList].lines; }

  static bool Send(uint32_t message, uintptr_t word) {
    return DispatchRoutedMessage(RouteMessage(message), word, kOwnModifierState);
  }
  // Whether the mod kept the key down from the game.
  static bool Key(uint32_t vk) {
    const bool taken = Send(kKeyDown, vk);
    Send(kKeyUp, vk);
    return taken;
  }
  static void WithControl(uint32_t vk) {
    Send(kKeyDown, kControlKey);
    Key(vk);
    Send(kKeyUp, kControlKey);
  }

  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  FakeObjects objects_{game_};
  FakeLot lot_{game_, 16};
  FakeTutorial tutorial_{w_, objects_};
  std::vector<std::string> texts_;
  uint64_t now_ = 0;
  uint32_t live_ = 0;
  uint32_t zoom_in_ = 0;
  uint32_t zoom_out_ = 0;
  uint32_t hide_button_ = 0;
};

// ---- steps and the highlight ----

TEST_F(Tutorial, TheFirstStepWithAHighlightSaysTheStepThenTheArrow) {
  MakeLiveView();
  Show();
  OpenDialog(texts_[38]);
  const uint32_t arrow = tutorial_.Highlight({605, 435, 655, 475});
  Tick(30);
  const std::string zoom_in = "the arrow points at Zoom in, button, in Camera";
  EXPECT_EQ(SpokenTexts(), (Lines{Step(kMsgHelpTakeLookOur), zoom_in}));
  EXPECT_EQ(Events(), (Lines{zoom_in, Step(kMsgHelpTakeLookOur)})) << "both recorded, newest first";
  EXPECT_TRUE(LogCapture::Contains("tutorial step 38: Game step 38."));

  ClearSpoken();
  Tick(30);
  EXPECT_TRUE(SpokenTexts().empty()) << "nothing changed";

  // The highlight moves on while the text stays.
  w_.SetRect(arrow, {695, 435, 745, 475});
  Tick(30);
  EXPECT_EQ(SpokenTexts(), Lines{"the arrow points at Zoom out, button, in Camera"});

  // The highlight goes and comes back at the same place: it is said again.
  ClearSpoken();
  w_.SetShown(arrow, false);
  Tick(30);
  EXPECT_TRUE(SpokenTexts().empty());
  w_.SetShown(arrow, true);
  Tick(30);
  EXPECT_EQ(SpokenTexts(), Lines{"the arrow points at Zoom out, button, in Camera"});
}

TEST_F(Tutorial, StepsWithoutAKeyboardLineKeepTheGamesText) {
  MakeLiveView();
  Show();
  struct Case {
    const char* name;
    std::vector<FakeTutorialPart> parts;
    Lines spoken;
    const char* logged;
  } cases[] = {
      {"step 48: the game's text, then the extra line",
       {{"cWinTextWrap", "Game step"}, {"cTSWinBtn", "OK"}, {"cTSWinText", ""}, {"cTSWinText", "  48. "}},
       {T(kMsgTutorial2) + " Game step 48.", T(kMsgKeyboardTabThings)},
       "tutorial step 48: Game step 48."},
      {"a text the tutorial does not list", {{"cTSWinText", "Something new."}},
       {T(kMsgTutorial2) + " Something new."}, "tutorial step -1: Something new."},
      {"a step with its own line", {{"cWinTextWrap", "Game step 10."}}, {Step(kMsgHelpYouKnowHow)},
       "tutorial step 10: Game step 10."},
  };
  for (const Case& c : cases) {
    const uint32_t dialog = tutorial_.Dialog(live_, c.parts);
    ClearSpoken();
    Tick(30);
    EXPECT_EQ(SpokenTexts(), c.spoken) << c.name;
    EXPECT_TRUE(LogCapture::Contains(c.logged)) << c.name;
    w_.SetShown(dialog, false);
    Tick(30);
    EXPECT_EQ(CurrentTutorialWatch().last_text, "") << c.name << ": the dialog closed";
  }
}

TEST_F(Tutorial, AHighlightOverTheLotNamesTheThingOrTheSpotThere) {
  MakeLiveView();
  // A lamp downstairs on the same tile: the selected Sim's floor is the one looked at.
  Thing("Lamp", 100, 200, 1);
  const uint32_t chair = Thing("Chair", 100, 200, 2);
  Show();
  OpenDialog(texts_[38]);
  Tick(30);
  const std::string chair_caption = DescribeObject(chair);
  const std::string spot_caption = TileSpotCaption(18, 18, 2);
  ASSERT_FALSE(chair_caption.empty());
  ASSERT_FALSE(spot_caption.empty());

  // The highlight's bottom centre, 6 below it: (300 + 340) / 2 = 320, 400 + 6.
  const FakeScreenPoint below{320, 406};
  struct Case {
    const char* name;
    bool hooked;
    bool answers;          // the game finds a tile for the point
    FakeScreenPoint view;  // its answer: the picker's position in sixteenths of a tile
    Lines spoken;
  } cases[] = {
      {"a thing on the Sim's floor", true, true, {100, 200}, {FormatString(ModText(kMsgArrowPoints), chair_caption)}},
      {"nothing on the tile", true, true, {300, 300}, {FormatString(ModText(kMsgArrowPointsSpotLot), spot_caption)}},
      {"the game finds no tile", true, false, {}, {}},
      {"no screen-to-tile hook", false, true, {100, 200}, {}},
  };
  for (const Case& c : cases) {
    MutableHooks() = HookOverrides{};
    if (c.hooked) tutorial_.InstallScreenToWorld();
    tutorial_.ClearPoints();
    if (c.answers) tutorial_.MapPoint(below, c.view);
    const size_t calls = tutorial_.screen_calls().size();
    ClearSpoken();
    const uint32_t arrow = tutorial_.Highlight({300, 380, 340, 400});
    Tick(30);
    EXPECT_EQ(SpokenTexts(), c.spoken) << c.name;
    if (c.hooked) {
      ASSERT_EQ(tutorial_.screen_calls().size(), calls + 1) << c.name;
      EXPECT_EQ(tutorial_.screen_calls().back(), below) << c.name;
    }
    w_.SetShown(arrow, false);
    Tick(30);
  }
}

TEST_F(Tutorial, TheDialogIsTheTutorialGroupAndItsButtonHidesTheText) {
  MakeLiveView();
  const uint32_t dialog = OpenDialog(texts_[38]);
  Show();
  const ScreenGroup* group = nullptr;
  for (const ScreenGroup& g : Navigator().groups)
    if (g.key == dialog) group = &g;
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(IsTutorialDialogGroup(*group));
  EXPECT_EQ(GroupName(*group), T(kMsgTutorial));
  const ScreenItem* button = nullptr;
  for (const ScreenItem& item : group->items)
    if (item.window == hide_button_) button = &item;
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(IsTutorialDialogLabel(*button));
  EXPECT_EQ(DescribeItem(*button), T(kMsgHideTutorialText) + ", " + T(kMsgButton));

  // A highlight over the dialog's own button names nothing of the dialog.
  std::string group_name;
  EXPECT_EQ(DescribeItemNear(560, 100, 600, 120, group_name), "");
  EXPECT_EQ(TutorialArrowText({560, 100, 600, 120}), "") << "and no screen-to-tile hook to fall back on";

  // The same dialog class elsewhere is not the tutorial's.
  const uint32_t other = w_.NewWindow("cTSObjectDialog", w_.root());
  EXPECT_FALSE(IsTutorialDialog(other));
  EXPECT_TRUE(IsTutorialDialog(dialog));
  EXPECT_FALSE(IsTutorialDialog(0));
}

// ---- help tips, the end, leaving the live view ----

TEST_F(Tutorial, ATipIsSaidOnceAndTheTutorialsEndOnce) {
  MakeLiveView();
  Show();
  Tick(30);
  tutorial_.SetHelpTip(true);
  Tick(30);
  Tick(30);
  EXPECT_EQ(SpokenTexts(), Lines{T(kMsgHelpSystemTipAvailable)});
  tutorial_.SetHelpTip(false);
  Tick(30);
  tutorial_.SetHelpTip(true);
  Tick(30);
  EXPECT_EQ(SpokenTexts(), (Lines{T(kMsgHelpSystemTipAvailable), T(kMsgHelpSystemTipAvailable)}));

  ClearSpoken();
  tutorial_.EndTutorial();
  Tick(1000);  // the tutorial's presence is looked at again after a second
  Tick(1000);
  EXPECT_EQ(SpokenTexts(), Lines{T(kMsgTutorialOver)});
  EXPECT_EQ(Events().front(), T(kMsgTutorialOver));
}

TEST_F(Tutorial, LeavingTheLiveViewForgetsTheStepAndComingBackSaysItAgain) {
  MakeLiveView();
  Show();
  OpenDialog(texts_[3]);
  tutorial_.Highlight({605, 435, 655, 475});
  Tick(30);
  ASSERT_EQ(SpokenTexts().size(), 2u);
  ASSERT_EQ(CurrentTutorialWatch().last_text, texts_[3]);

  const uint32_t options = w_.NewWindow("cWinOptions", w_.root());
  Button(options, "Save", {10, 10, 50, 30});
  w_.SetActive(options);
  Tick(0);
  Tick(400);  // settled
  ClearSpoken();
  Tick(30);
  EXPECT_EQ(CurrentTutorialWatch().last_text, "");
  EXPECT_FALSE(CurrentTutorialWatch().had_arrow);
  // The tutorial ends while another screen is in front: not said.
  tutorial_.EndTutorial();
  Tick(1100);
  EXPECT_TRUE(SpokenTexts().empty());

  tutorial_.StartTutorial(texts_);
  Show();
  Tick(30);
  EXPECT_EQ(SpokenTexts(), (Lines{Step(kMsgMediumZoomLevel), "the arrow points at Zoom in, button, in Camera"}));
}

// ---- the keys ----

TEST_F(Tutorial, EscapeTwiceWithinFourSecondsLeavesTheTutorial) {
  MakeLiveView();
  Show();
  EXPECT_FALSE(Key(kEscape)) << "no tutorial step yet: Escape is the game's";
  EXPECT_TRUE(SpokenTexts().empty());

  OpenDialog(texts_[38]);
  Tick(30);
  struct Case {
    const char* name;
    uint64_t gap_ms;
    bool second_taken;
    Lines spoken;
  } cases[] = {
      {"within 4 s", 3999, false, {T(kMsgEscapeAgainLeavesTutorial)}},
      {"5 s apart", 5000, true, {T(kMsgEscapeAgainLeavesTutorial), T(kMsgEscapeAgainLeavesTutorial)}},
  };
  for (const Case& c : cases) {
    ClearSpoken();
    EXPECT_TRUE(Key(kEscape)) << c.name;
    Tick(c.gap_ms);
    EXPECT_EQ(Key(kEscape), c.second_taken) << c.name;
    EXPECT_EQ(SpokenTexts(), c.spoken) << c.name;
    ResetTutorialWatch();
    Tick(30);
  }
}

TEST_F(Tutorial, ControlHShowsAWaitingTipOrSaysThereIsNone) {
  MakeLiveView();
  Show();
  tutorial_.SetHelpTip(true);
  Tick(30);
  ClearSpoken();
  WithControl('H');
  EXPECT_EQ(SpokenTexts(), Lines{T(kMsgNoHelpTipRight)}) << "no icon";

  const uint32_t icon = tutorial_.Icon(live_);
  w_.SetShown(icon, false);  // the game hides the icon while the tip waits
  tutorial_.SetHelpTip(false);
  ClearSpoken();
  WithControl('H');
  EXPECT_EQ(SpokenTexts(), Lines{T(kMsgNoHelpTipRight)}) << "no tip";
  EXPECT_EQ(objects_.help_tip_calls(), 0);

  tutorial_.SetHelpTip(true);
  ClearSpoken();
  LogCapture::Clear();
  WithControl('H');
  EXPECT_TRUE(SpokenTexts().empty());
  EXPECT_EQ(objects_.help_tip_calls(), 1);
  EXPECT_TRUE(w_.presses().empty());
  EXPECT_TRUE(LogCapture::Contains("help tip: showing it"));

  // The game's function cannot be called: the icon is pressed instead.
  game_.WriteU8(FakeGame::Rebase(kShowHelpTipAddress), 0xCC);
  CheckSignatures(kFakeImageBase);
  WithControl('H');
  EXPECT_EQ(objects_.help_tip_calls(), 1);
  ASSERT_FALSE(w_.presses().empty());
  EXPECT_EQ(w_.presses().front().window, icon);
  EXPECT_TRUE(SpokenTexts().empty());

  // Off the live view there is no tip to show.
  w_.ClearPresses();
  w_.SetActive(w_.NewWindow("cWinOptions", w_.root()));
  WithControl('H');
  EXPECT_EQ(SpokenTexts(), Lines{T(kMsgNoHelpTipRight)});
  EXPECT_TRUE(w_.presses().empty());
}

TEST_F(Tutorial, TheStepTableListsEachStepOnce) {
  for (int i = 0; i < kTutorialStepRowCount; ++i) {
    for (int j = i + 1; j < kTutorialStepRowCount; ++j)
      EXPECT_NE(TutorialStepTable[i].step, TutorialStepTable[j].step) << i << ", " << j;
    EXPECT_NE(TutorialStepTable[i].step, TutorialExtraTable[0].step);
    EXPECT_NE(std::string(ModText(TutorialStepTable[i].message_id)), "");
  }
}

}  // namespace tutorial_cases
