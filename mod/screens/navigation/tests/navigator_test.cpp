// The navigator natively: the fake address space and guard, the fake speech writer
// and settings store, under the sanitizers.
#include "mod/screens/navigation/tests/navigator_cases.h"

#include "mod/core/settings.h"
#include "native/fake_pointer.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace nav_cases {

// Each test program defines this pair for the shared cases; this native one reads and clears the
// fake speech writer's record, where the Windows one uses the speech client's queue.
std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }

namespace {

// SetUp stores show_focus as "1" in the fake settings file and resets the settings cache so the
// navigator reads the new value; TearDown empties both so the setting cannot reach later tests.
class ShowFocus : public NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    FakeSettingsFile().clear();
    FakeSettingsFile()["show_focus"] = "1";
    ResetSettingsCache();
    // Each test counts only its own pointer moves.
    ClearFakePointerMoves();
  }
  void TearDown() override {
    FakeSettingsFile().clear();
    ResetSettingsCache();
    NavigatorTest::TearDown();
  }
};

TEST_F(ShowFocus, HoversControlsNeverLotThingsAndEndsTheHoverWhenTurnedOff) {
  Neighbours().build_kind_groups = [] {
    ScreenGroup group;
    group.key = kGroupThingsByKind;
    ScreenItem thing;
    thing.window = kGroupThingsByKind;
    thing.kind = kItemLotThing;
    thing.label = "chair";
    thing.index = 5;
    group.items = {thing};
    return group;
  };
  // The key of the screen's button group is the screen window itself, which the loop below relies
  // on.
  const uint32_t live = Screen("cDDDSimsView");
  const uint32_t button = Buttons(live, {"Alpha"})[0];
  ShowAndSettle(live, 0);
  int32_t thing_group = -1;
  int32_t button_group = -1;
  for (size_t g = 0; g < Navigator().groups.size(); ++g) {
    if (Navigator().groups[g].key == kGroupThingsByKind) thing_group = static_cast<int32_t>(g);
    if (Navigator().groups[g].key == live) button_group = static_cast<int32_t>(g);
  }
  ASSERT_GE(thing_group, 0);
  ASSERT_GE(button_group, 0);
  FocusItem(button_group, 0);
  ASSERT_EQ(FocusedLabel(), "Alpha");
  EXPECT_EQ(HoveredWindow(), button);
  w_.ClearPresses();
  ClearFakePointerMoves();
  // Leaving a hovered button for a lot thing sends that button message 25, clears the hover and
  // moves the pointer once.
  FocusItem(thing_group, 0);
  ASSERT_FALSE(w_.presses().empty());
  EXPECT_EQ(w_.presses().back().window, button);
  EXPECT_EQ(w_.presses().back().message, 25u);
  EXPECT_EQ(HoveredWindow(), 0u);
  EXPECT_EQ(FakePointerMoves(), 1) << "the pointer goes to the centre for a lot thing";

  // A reset keeps the hover and the cached setting.
  FocusItem(button_group, 0);
  ResetUiState();
  EXPECT_EQ(HoveredWindow(), button);
  EXPECT_TRUE(ShowFocusOn());

  // The screen is shown again at 1000 ms, and the button is focused again so that it is hovered
  // when the setting is turned off.
  ShowAndSettle(live, 1000);
  FocusItem(button_group, 0);
  ASSERT_EQ(FocusedLabel(), "Alpha");
  w_.ClearPresses();
  ClearSpoken();
  // Turning the setting off speaks one line, sends the hovered button a single message 25 and
  // writes "0" back to the settings file.
  ToggleShowFocus();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"focus no longer shown on screen"});
  ASSERT_EQ(w_.presses().size(), 1u);
  EXPECT_EQ(w_.presses()[0].message, 25u);
  EXPECT_EQ(HoveredWindow(), 0u);
  EXPECT_EQ(FakeSettingsFile()["show_focus"], "0");
}

// Each expected point is half of right minus left and of bottom minus top, truncated: 801 gives
// 400, a rectangle whose right lies left of its left gives -5, and the full int32 span, which
// cannot fit in 32 bits, must come out as INT_MAX.
TEST(ClientCentre, HalvesTruncateAndDamagedRectanglesDoNotOverflow) {
  struct Case {
    int32_t left, top, right, bottom;
    int32_t x, y;
  } cases[] = {{0, 0, 801, 601, 400, 300}, {10, 10, 0, 0, -5, -5}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
  for (const Case& c : cases) {
    const WindowPoint p = ClientCentre(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

}  // namespace
}  // namespace nav_cases
