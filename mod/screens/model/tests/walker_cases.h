// The window walk, the groups and whole screens over the fake window tree, with
// scripted answers for the panels whose readers are not built yet. Included by the
// native test program and by the Windows one.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/game_access/class_test.h"
#include "mod/game/catalog_product.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/model/tests/model_listing.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "mod/screens/model/window_walker.h"

namespace screens_cases {

// What the scripted neighbours answer.
struct Script {
  // Returned by travel_screen_of for any window. It stays zero until a test names a screen, and in
  // the lot tests that is what switches the travel handling on.
  uint32_t travel_screen = 0;
  // Returned as the travel filter mask. With 0x4 scripted, a lot button whose kind mask is 0x6
  // becomes an item, while one with 0x3 does not and only its child is walked.
  uint32_t filter = 0;
  // The hook reads this with operator[], so an unscripted window adds an entry and reads as mask
  // 0.
  std::map<uint32_t, uint32_t> kinds;
  // Lot ids that is_lot_in_use reports as in use. It is checked by linear scan, so order and
  // duplicates do not matter.
  std::vector<int32_t> lots_in_use;
  // The same member list is returned for any family window passed in.
  std::vector<uint32_t> members;
  // Read with operator[], so an unlisted member window gets neighbour id 0.
  std::map<uint32_t, int32_t> member_ids;
  // Read with operator[], so an unknown id gives an empty name; the bio test relies on this after
  // clearing the map.
  std::map<int32_t, std::string> names;
  // The window reported as the cheat console; zero means no console is found.
  uint32_t console = 0;
  std::vector<uint32_t> design_buttons;
  uint32_t personality = 0;
  // Maps a product button to its name. A button missing here makes the reader return false, and
  // the walk then keeps the button's own text as its label.
  std::map<uint32_t, std::string> products;
  std::map<uint32_t, int32_t> gift_counts;
  // Returned whole by build_kind_groups; its key and items are set by the live view tests.
  ScreenGroup by_kind;
  // Returned whole by build_room_groups; it is left out of the screen while it has no items.
  ScreenGroup by_room;
};
// A function-local static, so the captureless lambdas below can reach the script. SetUp resets it
// before every test.
inline Script& Scripted() {
  static Script script;
  return script;
}

// Replaces the neighbour hooks with lambdas that read Scripted() each time they are called. A test
// may therefore call this first and fill in the script afterwards. TearDown puts the real hooks
// back through RestoreScreenNeighbours.
inline void ScriptNeighbours() {
  ScreenNeighbours& n = Neighbours();
  n.travel_screen_of = [](uint32_t) { return Scripted().travel_screen; };
  n.travel_filter_mask = [](uint32_t) { return Scripted().filter; };
  // operator[] inserts a zero entry for unscripted windows, which modifies the script during the
  // walk.
  n.lot_button_kind_mask = [](uint32_t w) { return Scripted().kinds[w]; };
  n.is_lot_in_use = [](int32_t id) {
    for (int32_t lot : Scripted().lots_in_use)
      if (lot == id) return true;
    return false;
  };
  n.family_members_of = [](uint32_t) { return Scripted().members; };
  n.member_neighbor_id = [](uint32_t w) { return Scripted().member_ids[w]; };
  n.neighbor_name_cached = [](int32_t id) { return Scripted().names[id]; };
  n.find_cheat_console = [] { return Scripted().console; };
  n.design_character_buttons = [](uint32_t) { return Scripted().design_buttons; };
  n.design_personality_window = [](uint32_t) { return Scripted().personality; };
  // Only the product's name is filled in. The return value tells the walk whether the scripted
  // name replaces the button text.
  n.read_product_button = [](uint32_t w, CatalogProduct& product) {
    const auto found = Scripted().products.find(w);
    if (found == Scripted().products.end()) return false;
    product.name = found->second;
    return true;
  };
  n.build_kind_groups = [] { return Scripted().by_kind; };
  n.build_room_groups = [] { return Scripted().by_room; };
  // Any key other than kGroupThingsByKind gets the title "by room".
  n.group_title = [](uint32_t key) { return std::string(key == kGroupThingsByKind ? "things by kind" : "by room"); };
}

// The game global the view control tests write. In those tests, the values 2 and 3 leave the view
// window's own two status entries in place. Setting 4 together with clearing the clock text
// removes both.
constexpr uint32_t kCameraZoomGlobal = 0xA67118;

class WalkerTest : public ::testing::Test {
 protected:
  // The fake game must load before any window is built. The captured log and the script are
  // cleared so that log assertions and scripted answers never leak between tests.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    LogCapture::Clear();
    Scripted() = Script{};
  }
  // Runs after every test, including those that never scripted hooks, so a hook replaced inside a
  // test body is also undone.
  void TearDown() override { RestoreScreenNeighbours(); }

  // Creates a window of class cls under parent with the given text and rectangle; the default
  // rectangle is empty.
  uint32_t Win(const char* cls, uint32_t parent, const char* text = "", FakeRect rect = {}) {
    return PlacedWindow(w_, cls, parent, text, rect);
  }
  // A window directly under the root. CollectWindowItems treats it as a whole screen.
  uint32_t Screen(const char* cls) { return w_.NewWindow(cls, w_.root()); }
  // The items of one window's walk, as the screen's walk makes them for a child.
  std::vector<ScreenItem> Walked(uint32_t window) {
    // The walk reports into this throwaway model, so flags such as takes_typing are dropped; only
    // the flat item list is returned.
    ScreenModel model;
    WindowWalk walk(model);
    // Depth 0, the same as a direct child of the screen, so depth limits count from here.
    WalkWindow(walk, window, 0);
    return walk.items;
  }
  std::string Lines(const std::vector<ScreenItem>& items) {
    std::string text;
    for (const ScreenItem& i : items) text += ItemLine(i, names_);
    return text;
  }
  // Records the display name for KeyText and returns the window unchanged, so it can wrap a
  // creation call inline.
  uint32_t Named(uint32_t window, const char* name) {
    names_[window] = name;
    return window;
  }

  // Declared before w_, because members are built in declaration order and w_ is constructed from
  // game_.
  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  WindowNames names_;
};

// ---- which windows become items ----

using Walker = WalkerTest;

// In a plain dialog a button is kind 0. Inside cWinOptions only the button given style 1 becomes
// kind 1; its unstyled sibling stays a plain kind 0 control.
TEST_F(Walker, ButtonsArePanelButtonsOnlyInPanelsWithAStyle) {
  const uint32_t dialog = Win("cTSWin", w_.root());
  Named(Win("cTSWinBtn", dialog, "OK"), "ok");
  const uint32_t options = Win("cWinOptions", w_.root());
  w_.SetStyle(Named(Win("cTSWinBtn", options, "OK"), "styled"), 1);
  Named(Win("cTSWinBtn", options, "Sound"), "unstyled");
  EXPECT_EQ(Lines(Walked(dialog)), "  ok kind 0 \"OK\" index 0 group -\n");
  EXPECT_EQ(Lines(Walked(options)),
            "  styled kind 1 \"OK\" index 0 group -\n"
            "  unstyled kind 0 \"Sound\" index 0 group -\n");
}

// A text-less button that holds a child is not offered, but its child is. A bare enabled one is
// offered with an empty label, a disabled one is dropped, and a name set with SetName becomes the
// label.
TEST_F(Walker, UnlabelledButtonsAreItemsOnlyWhenBareAndEnabled) {
  const uint32_t dialog = Win("cTSWin", w_.root());
  const uint32_t holder = Named(Win("cTSWinBtn", dialog), "holder");
  Named(Win("cTSWin", holder, "inside"), "inside");
  Named(Win("cTSWinBtn", dialog), "bare");
  const uint32_t disabled = Named(Win("cTSWinBtn", dialog), "disabled");
  w_.SetEnabledByte(disabled, 0);
  const uint32_t named = Named(Win("cTSWinBtn", dialog), "named");
  w_.SetName(named, "by name");
  EXPECT_EQ(Lines(Walked(dialog)),
            "  inside kind 0 \"inside\" index 0 group -\n"
            "  bare kind 0 \"\" index 0 group -\n"
            "  named kind 0 \"by name\" index 0 group -\n");
}

// The check, slider, motive and budget row each become one item, and none of their child buttons
// is walked. The check's label is empty even though the window has text.
TEST_F(Walker, ChecksSlidersAndWholeWidgetsHideTheirChildren) {
  const uint32_t dialog = Win("cTSWin", w_.root());
  const uint32_t check = Named(Win("cTSWinCheck", dialog, "check text"), "check");
  Win("cTSWinBtn", check, "inner");
  const uint32_t slider = Named(w_.NewSlider(dialog, 0, 10, 5), "slider");
  Win("cTSWinBtn", slider, "thumb");
  const uint32_t motive = Named(Win("cWinMotive", dialog), "motive");
  w_.SetName(motive, "Hunger");
  Win("cTSWinBtn", motive, "bar");
  const uint32_t row = Named(w_.NewBudgetRow(dialog, "a", "b", "%s", "1"), "row");
  w_.SetName(row, "Bills");
  Win("cTSWinBtn", row, "x");
  EXPECT_EQ(Lines(Walked(dialog)),
            "  check kind 24 \"\" index 0 group -\n"
            "  slider kind 25 \"\" index 0 group -\n"
            "  motive kind 5 \"Hunger\" index 0 group -\n"
            "  row kind 9 \"Bills\" index 0 group -\n");
}

// The view control turns its own clock and zoom, the status, pause and extra buttons into kind 10
// entries with indexes 0 to 4. The pause button is also offered a second time as a plain control.
TEST_F(Walker, TheViewControlGivesTheStatusEntriesAndClaimsTwoButtons) {
  const uint32_t screen = Screen("cTSWin");
  FakeWindows::ViewControl v = w_.NewViewControl(screen, "Monday 8:00");
  Named(v.window, "view");
  for (uint32_t hidden : {v.modes[0], v.modes[1], v.modes[2], v.modes[3], v.modes[4], v.floor_up, v.floor_down,
                          v.speeds[0], v.speeds[1], v.speeds[2]})
    w_.SetShown(hidden, false);
  w_.SetText(Named(v.status, "status"), "Status");
  w_.SetText(Named(v.pause, "pause"), "Pause");
  w_.SetText(Named(v.extra, "extra"), "Extra");
  game_.SetGlobal(kCameraZoomGlobal, 2);
  EXPECT_EQ(Lines(Walked(v.window)),
            "  view kind 10 \"\" index 0 group -\n"
            "  status kind 10 \"Status\" index 1 group -\n"
            "  pause kind 10 \"Pause\" index 2 group -\n"
            "  extra kind 10 \"Extra\" index 3 group -\n"
            "  view kind 10 \"\" index 4 group -\n"
            "  pause kind 0 \"Pause\" index 0 group -\n");

  // No clock text, no zoom, a hidden extra button: only what is there.
  w_.SetString(v.window, 460, "");
  // Together with the empty clock text, this drops both entries the view window made for itself
  // (indexes 0 and 4).
  game_.SetGlobal(kCameraZoomGlobal, 4);
  w_.SetShown(v.extra, false);
  EXPECT_EQ(Lines(Walked(v.window)),
            "  status kind 10 \"Status\" index 1 group -\n"
            "  pause kind 10 \"Pause\" index 2 group -\n"
            "  pause kind 0 \"Pause\" index 0 group -\n");
}

// Each roof button is labelled from its style line, not from its own text: "roof style n of 3",
// where 3 is the number of style lines. A colour is added for the first two lines and nothing for
// the third.
TEST_F(Walker, ARoofPanelLabelsItsButtonsWithTheirStyleLines) {
  FakeWindows::RoofPanel roof = w_.NewRoofPanel(w_.root(), {"r1_x", "roofs\\MMTent2_b", "odd"});
  const char* names[] = {"r0", "r1", "r2"};
  for (size_t i = 0; i < 3; ++i) w_.SetText(Named(roof.buttons[i], names[i]), "own text");
  EXPECT_EQ(Lines(Walked(roof.panel)),
            "  r0 kind 0 \"roof style 1 of 3, blue gray\" index 0 group -\n"
            "  r1 kind 0 \"roof style 2 of 3, terracotta\" index 0 group -\n"
            "  r2 kind 0 \"roof style 3 of 3\" index 0 group -\n");
}

// A chain of 26 nested windows, where only levels 25 and 26 have text. Level 25 is offered and
// level 26, one level deeper, is not. The levels without text make no items, so one group holds a
// single line.
TEST_F(Walker, TheWalkOffersWindowsDownTo25LevelsBelowTheScreen) {
  const uint32_t screen = Screen("cTSWin");
  uint32_t parent = screen;
  for (int level = 1; level <= 26; ++level) {
    parent = Win("cTSWin", parent, level >= 25 ? "deep" : "");
    Named(parent, level == 25 ? "level25" : level == 26 ? "level26" : "");
  }
  const ScreenModel model = CollectWindowItems(screen);
  ASSERT_EQ(model.groups.size(), 1u);
  EXPECT_EQ(Lines(model.groups[0].items), "  level25 kind 0 \"deep\" index 0 group -\n");
}

TEST_F(Walker, AWindowMetAgainInOneWalkIsNotEnteredAgain) {
  // A list looping back to its first node, a child leading back to the screen and
  // one leading to the root: each window makes its items once.
  const uint32_t screen = Screen("cTSWin");
  const uint32_t panel = Named(Win("cTSWin", screen), "panel");
  Named(Win("cTSWinBtn", panel, "One"), "one");
  Named(Win("cTSWinBtn", panel, "Two"), "two");
  // Adding the screen as a child of its own panel closes a cycle. Adding the root and making the
  // root parentless adds a second path back up.
  w_.AddChild(panel, screen);
  w_.AddChild(panel, w_.root());
  w_.SetParent(screen, w_.root());
  w_.SetParent(w_.root(), 0);
  // The child list is made to loop back to its first node, and the claimed count of 12 exceeds the
  // real children. The walk must still stop and must not log the budget message.
  w_.LoopChildList(panel, 0);
  w_.SetChildCount(panel, 12);
  Named(Win("cTSWinBtn", screen, "After"), "after");
  const ScreenModel model = CollectWindowItems(screen);
  std::string lines;
  for (const ScreenGroup& g : model.groups) lines += Lines(g.items);
  EXPECT_EQ(lines,
            "  one kind 0 \"One\" index 0 group -\n"
            "  two kind 0 \"Two\" index 0 group -\n"
            "  after kind 0 \"After\" index 0 group -\n");
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

// 2100 buttons exceed the 2000-window budget. The first 2000, b0 to b1999, are kept in walk order,
// and one log line is written. Collecting the same screen again logs nothing. After another screen
// has been collected, returning to the wide one logs once more.
TEST_F(Walker, PastTheBudgetTheScreenKeepsWhatWasCollectedAndLogsOncePerScreen) {
  const uint32_t wide = Screen("cTSWin");
  for (int i = 0; i < 2100; ++i) Win("cTSWinBtn", wide, ("b" + std::to_string(i)).c_str());
  const uint32_t other = Screen("cTSWin");
  Win("cTSWinBtn", other, "OK");
  const auto items_of = [](const ScreenModel& model) {
    std::vector<std::string> labels;
    for (const ScreenGroup& g : model.groups)
      for (const ScreenItem& i : g.items) labels.push_back(i.label);
    return labels;
  };
  const std::string over = "window walk: over 2000 windows, stopped";
  const std::vector<std::string> labels = items_of(CollectWindowItems(wide));
  ASSERT_EQ(labels.size(), 2000u);
  EXPECT_EQ(labels.front(), "b0");
  EXPECT_EQ(labels.back(), "b1999");
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{over});
  CollectWindowItems(wide);
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{over}) << "once while the screen stays";
  EXPECT_EQ(items_of(CollectWindowItems(other)), std::vector<std::string>{"OK"});
  CollectWindowItems(wide);
  EXPECT_EQ(LogCapture::Snapshot(), (std::vector<std::string>{over, over})) << "again when it comes back";
}

// The hidden window and its button are both absent. Hiding a parent is enough to exclude
// everything beneath it.
TEST_F(Walker, AHiddenWindowAndItsSubtreeAreSkipped) {
  const uint32_t dialog = Win("cTSWin", w_.root());
  const uint32_t hidden = Win("cTSWin", dialog, "hidden");
  Win("cTSWinBtn", hidden, "under it");
  w_.SetShown(hidden, false);
  Named(Win("cTSWinBtn", dialog, "shown"), "shown");
  EXPECT_EQ(Lines(Walked(dialog)), "  shown kind 0 \"shown\" index 0 group -\n");
}

// Every entry is an item of the menu window itself, told apart by its index, and the empty second
// entry is kept. The group box is the menu's rectangle. A pie menu with no entries yields no
// groups at all.
TEST_F(Walker, PieMenusAreOneGroupOfTheirEntries) {
  const uint32_t menu = Named(w_.NewPieMenu(w_.root(), {"Sit", "", "Watch TV"}), "menu");
  w_.SetRect(menu, {10, 20, 110, 220});
  EXPECT_EQ(ModelListing(CollectWindowItems(menu), names_),
            "group menu \"interactions\" box 10,20,110,220\n"
            "  menu kind 8 \"Sit\" index 0 group -\n"
            "  menu kind 8 \"\" index 1 group -\n"
            "  menu kind 8 \"Watch TV\" index 2 group -\n");
  EXPECT_TRUE(CollectWindowItems(w_.NewPieMenu(w_.root(), {})).groups.empty());
}

// A text edit as the whole screen sets takes_typing and is a kind 20 item with an empty label.
// Once find_cheat_console returns that window, its label becomes "cheat console".
TEST_F(Walker, ATextEntryScreenIsOneFieldThatTakesTyping) {
  ScriptNeighbours();
  const uint32_t field = Named(w_.NewTextEdit(w_.root(), "abc"), "field");
  w_.SetRect(field, {1, 2, 3, 4});
  EXPECT_EQ(ModelListing(CollectWindowItems(field), names_),
            "takes typing\n"
            "group field \"buttons\" box 1,2,3,4\n"
            "  field kind 20 \"\" index 0 group -\n");
  Scripted().console = field;
  const ScreenModel console = CollectWindowItems(field);
  ASSERT_EQ(console.groups.size(), 1u);
  EXPECT_EQ(Lines(console.groups[0].items), "  field kind 20 \"cheat console\" index 0 group -\n");
}

// Inside cWinArch, product buttons are kind 27 in group #16, labelled by the product reader when
// it has a name and by their own text otherwise. The 12-pixel-wide text-less button (100 to 112)
// joins the group. The 13-pixel one (120 to 133) does not. Outside cWinArch a product button gets
// no group.
TEST_F(Walker, ProductButtonsAndPageArrowsOfTheBuildPanelGoToItsGroup) {
  ScriptNeighbours();
  const uint32_t arch = Win("cWinArch", w_.root());
  Named(Win("ProductButton", arch, "$14", {0, 0, 40, 40}), "unread");
  Scripted().products[Named(Win("ProductButton", arch, "$99", {50, 0, 90, 40}), "read")] = "Sofa";
  Named(Win("cTSWinBtn", arch, "", {100, 0, 112, 40}), "arrow");
  Named(Win("cTSWinBtn", arch, "", {120, 0, 133, 40}), "wide");
  const uint32_t other = Win("cTSWin", w_.root());
  Named(Win("ProductButton", other, "$5", {0, 0, 40, 40}), "elsewhere");
  EXPECT_EQ(Lines(Walked(arch)),
            "  unread kind 27 \"$14\" index 0 group #16\n"
            "  read kind 27 \"Sofa\" index 0 group #16\n"
            "  arrow kind 0 \"\" index 0 group #16\n"
            "  wide kind 0 \"\" index 0 group -\n");
  EXPECT_EQ(Lines(Walked(other)), "  elsewhere kind 27 \"$5\" index 0 group -\n");
}

// An action icon without text is not offered, but its Cancel button is. A tutorial icon is offered
// as kind 7 even with no text.
TEST_F(Walker, AnActionIconWithoutTextIsNoItemButItsButtonIs) {
  const uint32_t queue = Win("cTSWin", w_.root());
  const uint32_t empty_icon = Named(Win("cActionIcon", queue), "empty");
  Named(Win("cTSWinBtn", empty_icon, "Cancel"), "cancel");
  Named(Win("cActionIcon", queue, "Eat"), "eat");
  Named(Win("cTutorialIcon", queue), "tip");
  EXPECT_EQ(Lines(Walked(queue)),
            "  cancel kind 0 \"Cancel\" index 0 group -\n"
            "  eat kind 6 \"Eat\" index 0 group -\n"
            "  tip kind 7 \"\" index 0 group -\n");
}

// With this window as the travel screen, lot buttons are filtered by mask, and the kept one takes
// its lot id, 12, as index. A selected family item offers its members as kind 23 in group #10,
// indexed by scripted neighbour id. The bio field is labelled from the neighbour id 7 stored at
// offset 296 of the bio window.
TEST_F(Walker, ScriptedPanelsDecideLotButtonsFamiliesAndBios) {
  ScriptNeighbours();
  const uint32_t screen = Win("cTSWin", w_.root());
  Scripted().travel_screen = screen;
  Scripted().filter = 0x4;
  const uint32_t missed = Named(w_.NewLotButton(screen, 11), "missed");
  Scripted().kinds[missed] = 0x3;
  Named(Win("cTSWinBtn", missed, "inside"), "inside");
  Scripted().kinds[Named(w_.NewLotButton(screen, 12), "matched")] = 0x6;
  const uint32_t family = Named(Win("cPickFamilyItem", screen), "family");
  w_.SetSelected(family, true);
  const uint32_t m1 = Named(Win("cPickFamilyItemMember", family), "m1");
  const uint32_t m2 = Named(Win("cPickFamilyItemMember", family), "m2");
  Scripted().members = {m1, m2};
  Scripted().member_ids = {{m1, 40}, {m2, 41}};
  const uint32_t bio = Win("cWinEditBio", screen);
  w_.SetU32(bio, 296, 7);
  Scripted().names[7] = "Ann";
  Named(w_.NewTextEdit(bio, ""), "bio");
  ScreenModel model;
  WindowWalk walk(model);
  WalkWindow(walk, screen, 0);
  EXPECT_EQ(Lines(walk.items),
            "  inside kind 0 \"inside\" index 0 group -\n"
            "  matched kind 3 \"\" index 12 group -\n"
            "  family kind 4 \"\" index 0 group -\n"
            "  m1 kind 23 \"\" index 40 group #10\n"
            "  m2 kind 23 \"\" index 41 group #10\n"
            "  bio kind 20 \"Bio for Ann:\" index 0 group -\n");
  EXPECT_TRUE(model.takes_typing);

  // Unselected, the family shows no members; an unknown name gives no label.
  w_.SetSelected(family, false);
  Scripted().names.clear();
  const std::vector<ScreenItem> again = Walked(screen);
  // The first two items, the lot button's child and the matched lot, are unchanged, so only the
  // rest is compared.
  EXPECT_EQ(Lines({again.begin() + 2, again.end()}),
            "  family kind 4 \"\" index 0 group -\n"
            "  bio kind 20 \"\" index 0 group -\n");
}

// The design buttons list contains a zero slot, which is skipped. That leaves three preassigned
// windows: two buttons and the personality panel. The first button becomes kind 22. The second
// keeps kind 0 but takes index 2, its slot position. The panel goes to group #8. The children are
// then walked as the screen's own walk would walk them.
TEST_F(Walker, TheScreenPreassignsCreateASimControlsAndSkipsEmptySlots) {
  ScriptNeighbours();
  const uint32_t screen = Screen("cWinDesignCharacter");
  const uint32_t vita = Named(Win("cWinVitaBtn", screen, "Head"), "vita");
  const uint32_t plain = Win("cTSWinBtn", screen);
  w_.SetName(Named(plain, "plain"), "Skin");
  const uint32_t panel = Named(Win("cTSWin", screen, "Personality"), "panel");
  Scripted().design_buttons = {vita, 0, plain};
  Scripted().personality = panel;
  ScreenModel model;
  WindowWalk walk(model);
  PreassignScreen(walk, screen);
  EXPECT_EQ(walk.preassigned.size(), 3u);
  EXPECT_EQ(walk.preassigned.count(0), 0u);
  for (uint32_t child : WindowChildren(screen)) WalkWindow(walk, child, 0);
  EXPECT_EQ(Lines(walk.items),
            "  vita kind 22 \"Head\" index 0 group #9\n"
            "  plain kind 0 \"Skin\" index 2 group #9\n"
            "  panel kind 0 \"Personality\" index 0 group #8\n");
}

TEST_F(Walker, APreassignedRatingLineNeedsALabel) {
  const uint32_t panel = Win("cTSWin", w_.root());
  const uint32_t empty = Win("cTSWin", panel);
  const uint32_t labelled = Named(Win("cTSWin", panel, "Lot 3"), "line");
  ScreenModel model;
  WindowWalk walk(model);
  // Base index 5. The zero slot and the window without a label are not preassigned, so only two
  // entries remain. The labelled window sits in slot 2 and gets index 5 + 2 = 7 with group #7.
  PreassignWindows(walk, {empty, 0, labelled}, kItemRatingLine, kGroupHouse, 5);
  EXPECT_EQ(walk.preassigned.size(), 2u);
  WalkWindow(walk, panel, 0);
  EXPECT_EQ(Lines(walk.items), "  line kind 19 \"Lot 3\" index 7 group #7\n");
}

// A gift count of 3 adds ", 3 of them", while a count of 1 leaves the name alone. The personality
// widget is kind 21 in group #8. The spell item lists its buttons left to right, so Newt (left 0)
// precedes Toad (left 20). The people panel hook supplies the mood item and keeps the walk out of
// the panel.
TEST_F(Walker, ScriptedReadersDecideGiftsPickersSpellsAndPeoplePanels) {
  ScriptNeighbours();
  Neighbours().gift_name = [](uint32_t) { return std::string("Rose"); };
  Neighbours().gift_count = [](uint32_t w) { return Scripted().gift_counts[w]; };
  Neighbours().is_personality_widget = [](uint32_t w) { return WindowText(w) == "widget"; };
  Neighbours().personality_widget_name = [](uint32_t) { return std::string("Neat"); };
  // The people panels take the window named "panel" and keep the walk out of it.
  Neighbours().read_people_panels = [](WindowWalk& walk, uint32_t w, bool& descend) {
    // Windows other than the one named "panel" return false and are walked normally.
    if (WindowName(w) != "panel") return false;
    AddScreenItem(walk, w, kItemMoodLabel, "mood", 0, kGroupSimPanels);
    // Clearing descend is what keeps the "never offered" button out of the items.
    descend = false;
    return true;
  };
  const uint32_t screen = Win("cTSWin", w_.root());
  Scripted().gift_counts[Named(Win("cWinGift", screen), "gifts")] = 3;
  Scripted().gift_counts[Named(Win("cWinGift", screen), "gift")] = 1;
  Named(Win("cTSWin", screen, "widget"), "widget");
  const uint32_t spell = Named(Win("cPickSpellItem", screen), "spell");
  Win("cTSWinBtn", spell, "Toad", {20, 0, 30, 10});
  Win("cTSWinBtn", spell, "Newt", {0, 0, 10, 10});
  // In a magic book the field is its book's text, and nothing to type into.
  const uint32_t book = w_.NewMagicBook(screen, true);
  Named(w_.NewTextEdit(book, "Toad stew"), "book field");
  // A magic book created with false has an empty field, and that field yields no item at all.
  Named(w_.NewTextEdit(w_.NewMagicBook(screen, false), ""), "empty field");
  const uint32_t panel = Named(Win("cTSWin", screen), "panel");
  w_.SetName(panel, "panel");
  Win("cTSWinBtn", panel, "never offered");
  ScreenModel model;
  WindowWalk walk(model);
  WalkWindow(walk, screen, 0);
  EXPECT_EQ(Lines(walk.items),
            "  gifts kind 0 \"Rose, 3 of them\" index 0 group -\n"
            "  gift kind 0 \"Rose\" index 0 group -\n"
            "  widget kind 21 \"Neat\" index 0 group #8\n"
            "  spell kind 0 \"ingredients: Newt, Toad\" index 0 group #12\n"
            "  book field kind 2 \"Toad stew\" index 0 group -\n"
            "  panel kind 12 \"mood\" index 0 group #5\n");
  // Neither book field counts as something to type into, so the model never takes typing.
  EXPECT_FALSE(model.takes_typing);
}

// A hidden tutorial icon is skipped until help_tip_pending reports true. It is then offered in its
// own group #11, named "help tip".
TEST_F(Walker, AHiddenTutorialIconIsOfferedWhileAHelpTipIsPending) {
  ScriptNeighbours();
  const uint32_t screen = Screen("cTSWin");
  const uint32_t icon = Named(Win("cTutorialIcon", screen), "icon");
  w_.SetShown(icon, false);
  EXPECT_TRUE(CollectWindowItems(screen).groups.empty());
  Neighbours().help_tip_pending = [] { return true; };
  const ScreenModel model = CollectWindowItems(screen);
  ASSERT_EQ(model.groups.size(), 1u);
  EXPECT_EQ(KeyText(model.groups[0].key, names_), "#11");
  EXPECT_EQ(GroupName(model.groups[0]), "help tip");
}

// ---- groups ----

using Groups = WalkerTest;

// A kind kItemText item; its index and group keep their default values.
ScreenItem TextItem(uint32_t window, const std::string& label) {
  ScreenItem item;
  item.window = window;
  item.kind = kItemText;
  item.label = label;
  return item;
}

// The first text of at most 40 bytes names the group. If every text is 41 bytes, the name falls
// back to "text". A long first text is passed over in favour of a short second one.
TEST_F(Groups, TheFirstShortTextNamesTheGroup) {
  const std::string forty(40, 'a');
  const std::string forty_one(41, 'b');
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    std::string expected;
  } cases[] = {
      {"the first of 40 bytes", forty, "short", forty},
      {"both of 41", forty_one, forty_one, "text"},
      {"the first 41, the second short", forty_one, "short", "short"},
  };
  const uint32_t dialog = Win("cTSWin", w_.root());
  for (const Case& c : cases) {
    ScreenGroup g;
    g.key = dialog;
    g.items = {TextItem(1, c.first), TextItem(2, c.second)};
    EXPECT_EQ(GroupName(g), c.expected) << c.name;
  }
}

// The status group (#2), produced by the view control's clock text, comes first and the needs
// group second, although both were created after "a". The ordinary groups "a" and "b" keep the
// order of the walk.
TEST_F(Groups, StatusAndNeedsComeFirstAndOtherGroupsKeepTheirWalkOrder) {
  const uint32_t screen = Screen("cTSWin");
  Named(Win("cTSWinBtn", Named(Win("cTSWin", screen), "a"), "A"), "ba");
  Named(Win("cWinMotive", Named(Win("cTSWin", screen), "needs"), "", {0, 0, 10, 10}), "hunger");
  Named(Win("cTSWinBtn", Named(Win("cTSWin", screen), "b"), "B"), "bb");
  FakeWindows::ViewControl v = w_.NewViewControl(screen, "Monday");
  Named(v.window, "view");
  for (uint32_t b : v.modes) w_.SetShown(b, false);
  for (uint32_t b : {v.status, v.floor_up, v.floor_down, v.pause, v.speeds[0], v.speeds[1], v.speeds[2], v.extra})
    w_.SetShown(b, false);
  std::vector<std::string> keys;
  for (const ScreenGroup& g : CollectWindowItems(screen).groups) keys.push_back(KeyText(g.key, names_));
  EXPECT_EQ(keys, (std::vector<std::string>{"#2", "needs", "a", "b"}));
}

// On cDDDSimsView the scripted by-kind group is placed ahead of the first ordinary group, "panel".
// The empty by-room group is left out. Once it has an item it appears immediately after the
// by-kind group.
TEST_F(Groups, TheLiveViewPlacesTheLotGroupsAtTheFirstOrdinaryGroup) {
  ScriptNeighbours();
  const uint32_t screen = Screen("cDDDSimsView");
  FakeWindows::ViewControl v = w_.NewViewControl(screen, "Monday");
  for (uint32_t b : {v.modes[0], v.modes[1], v.modes[2], v.modes[3], v.modes[4], v.status, v.floor_up, v.floor_down,
                     v.pause, v.speeds[0], v.speeds[1], v.speeds[2], v.extra})
    w_.SetShown(b, false);
  Named(Win("cTSWinBtn", Named(Win("cTSWin", screen), "panel"), "Buy"), "buy");
  Named(Win("cActionIcon", Win("cTSWin", screen), "Eat"), "eat");
  ScreenItem thing;
  thing.window = kGroupThingsByKind;
  thing.kind = kItemLotThingCategory;
  thing.label = "seating";
  thing.group = kGroupThingsByKind;
  Scripted().by_kind.key = kGroupThingsByKind;
  Scripted().by_kind.items = {thing};
  Scripted().by_room.key = kGroupThingsByRoom;
  std::vector<std::string> keys;
  for (const ScreenGroup& g : CollectWindowItems(screen).groups) keys.push_back(KeyText(g.key, names_));
  EXPECT_EQ(keys, (std::vector<std::string>{"#2", "#4", "#13", "panel", "#15"}));

  thing.group = thing.window = kGroupThingsByRoom;
  Scripted().by_room.items = {thing};
  keys.clear();
  for (const ScreenGroup& g : CollectWindowItems(screen).groups) keys.push_back(KeyText(g.key, names_));
  EXPECT_EQ(keys, (std::vector<std::string>{"#2", "#4", "#13", "#14", "panel", "#15"}));
}

// The holder's lot buttons are created with ids 4, 2, 3, 1. Off a travel screen they are listed by
// id as 1, 2, 3, 4. Once this screen is the travel screen, the in-use lots 3 and 4 come first and
// the rest follow, giving 3, 4, 1, 2.
TEST_F(Groups, LotButtonsOnATravelScreenPutLotsInUseFirst) {
  ScriptNeighbours();
  const uint32_t screen = Screen("cTSWin");
  const uint32_t holder = Win("cTSWin", screen);
  for (int32_t id : {4, 2, 3, 1}) Named(w_.NewLotButton(holder, id), ("lot" + std::to_string(id)).c_str());
  Scripted().lots_in_use = {3, 4};
  auto order = [&] {
    std::vector<int32_t> ids;
    for (const ScreenGroup& g : CollectWindowItems(screen).groups)
      if (g.key == kGroupLotButtons)
        for (const ScreenItem& i : g.items) ids.push_back(i.index);
    return ids;
  };
  EXPECT_EQ(order(), (std::vector<int32_t>{1, 2, 3, 4}));
  Scripted().travel_screen = screen;
  EXPECT_EQ(order(), (std::vector<int32_t>{3, 4, 1, 2}));
}

// BuildGroups orders the groups by GroupSortRank, and groups of equal rank keep the order of their
// first item. Portraits (#6) and Sim panels (#5) both have rank 4 and stay in input order.
// Appearance (#9) has rank 5, so it is last.
TEST_F(Groups, RanksOrderTheGroupsAndAppearanceComesAfterEveryOrdinaryGroup) {
  const uint32_t list = Win("cPickFamilyList", w_.root());
  auto item = [](uint32_t group, ScreenItemKind kind, int32_t index) {
    ScreenItem i;
    i.window = 0x20000000;
    i.kind = kind;
    i.group = group;
    i.index = index;
    i.label = "x";
    return i;
  };
  ScreenItem in_list = item(0, kItemPlainControl, 0);
  in_list.window = Win("cTSWinBtn", list, "Smith");
  const std::vector<ScreenGroup> groups =
      BuildGroups({item(kGroupAppearance, kItemSimPreview, 1), item(kGroupJob, kItemJobEntry, 0),
                   item(kGroupAppearance, kItemPlainControl, 0), in_list, item(kGroupHouse, kItemNeed, 0),
                   item(kGroupFamilyPortraits, kItemFamilyPortrait, 0), item(kGroupStatus, kItemStatusEntry, 0),
                   item(kGroupSimPanels, kItemPanelButton, 1)});
  names_[list] = "list";
  std::vector<std::string> keys;
  for (const ScreenGroup& g : groups) keys.push_back(KeyText(g.key, names_) + " rank " + std::to_string(GroupSortRank(g)));
  EXPECT_EQ(keys, (std::vector<std::string>{"#2 rank 0", "#7 rank 1", "#3 rank 2", "list rank 3", "#6 rank 4",
                                            "#5 rank 4", "#9 rank 5"}));
  // The appearance items arrived with index 1 first, but the group holds them by position, so
  // index 0 leads.
  EXPECT_EQ(groups.back().items.front().index, 0);  // ordered by position
}

// A cWinNeighborhood screen with one ordinary group gains the mod help group #15 as its second
// group. A plain cTSWin screen does not. A titled screen with no other group gets no help group
// either.
TEST_F(Groups, TheHelpGroupEndsTitledScreensThatHaveOtherGroups) {
  const uint32_t titled = Screen("cWinNeighborhood");
  Win("cTSWinBtn", Win("cTSWin", titled), "Go");
  const ScreenModel model = CollectWindowItems(titled);
  ASSERT_EQ(model.groups.size(), 2u);
  // Only the help group is listed, wrapped in a model that does not take typing, so the comparison
  // ignores the "Go" group.
  EXPECT_EQ(ModelListing({{model.groups[1]}, false}, names_),
            "group #15 \"mod help\" box 0,0,0,0\n"
            "  #15 kind 30 \"Keys for this screen\" index 1 group #15\n"
            "  #15 kind 30 \"Kestrune manual\" index 0 group #15\n");
  const uint32_t untitled = Screen("cTSWin");
  Win("cTSWinBtn", Win("cTSWin", untitled), "Go");
  EXPECT_EQ(CollectWindowItems(untitled).groups.size(), 1u);
  EXPECT_TRUE(CollectWindowItems(Screen("cWinNeighborhood")).groups.empty());
}

// Each case builds a group directly and checks only GroupName. The windows above give each naming
// rule the surroundings it looks at.
TEST_F(Groups, EachNamingRuleGivesItsName) {
  ScriptNeighbours();
  // options page: a page of a cWinOptions named by its selected page button
  const uint32_t options = Win("cWinOptions", w_.root());
  const uint32_t graphics = Win("cTSWinBtn", options, "Graphics");
  w_.SetStyle(graphics, 1);
  w_.SetSelected(graphics, true);
  const uint32_t page = Win("cTSWin", options);
  // build panel: the selected page button of the panel, else "styles"
  const uint32_t arch = Win("cWinArch", w_.root());
  const uint32_t walls = Win("cTSWinBtn", arch, "Walls");
  w_.SetStyle(walls, 1);
  const uint32_t product = Win("ProductButton", arch);
  // phone book lists by left edge
  const uint32_t book = Win("CWinPhoneBook", w_.root());
  const uint32_t families = Win("cTSWinTextList", book, "", {10, 0, 50, 50});
  const uint32_t members = Win("cTSWinTextList", book, "", {60, 0, 90, 50});
  // magic book
  const uint32_t magic = w_.NewMagicBook(w_.root(), true);
  const uint32_t spell = Win("cPickSpellItem", magic);
  const uint32_t spells_book = w_.NewMagicBook(w_.root(), false);
  const uint32_t spell2 = Win("cPickSpellItem", spells_book);
  const uint32_t pie = w_.NewPieMenu(w_.root(), {"a"});
  const uint32_t live = Screen("cDDDSimsView");
  const uint32_t tutorial = Win("cTSObjectDialog", live);
  const uint32_t elsewhere_dialog = Win("cTSObjectDialog", w_.root());
  const uint32_t camera = Win("cWinCamPanel", w_.root());
  const uint32_t plain = Win("cTSWin", w_.root());

  ScreenItem button;
  button.kind = kItemPlainControl;
  auto with = [](uint32_t key, std::vector<ScreenItem> items) {
    ScreenGroup g;
    g.key = key;
    g.items = std::move(items);
    return g;
  };
  auto item = [](uint32_t window, ScreenItemKind kind) {
    ScreenItem i;
    i.window = window;
    i.kind = kind;
    return i;
  };
  struct Case {
    const char* name;
    ScreenGroup group;
    std::string expected;
  } cases[] = {
      {"options page", with(page, {button}), "Graphics"},
      {"build panel without a selected page button", with(kGroupBuildPanel, {item(product, kItemBuildTool)}), "styles"},
      {"numbered: status", with(kGroupStatus, {}), "status"},
      {"numbered: members", with(kGroupFamilyMembers, {}), "members"},
      {"numbered: help", with(kGroupModHelp, {}), "mod help"},
      {"things by kind", with(kGroupThingsByKind, {}), "things by kind"},
      {"phone book: leftmost list", with(families, {button}), "families"},
      {"phone book: the other list", with(members, {button}), "members"},
      {"magic book showing recipes", with(kGroupSpells, {item(spell, kItemPlainControl)}), "recipes"},
      {"magic book showing spells", with(kGroupSpells, {item(spell2, kItemPlainControl)}), "spells"},
      {"spells, empty group", with(kGroupSpells, {}), "spells"},
      {"pie menu", with(pie, {item(pie, kItemPieEntry)}), "interactions"},
      {"object dialog on the live view", with(tutorial, {button}), "tutorial"},
      {"object dialog elsewhere", with(elsewhere_dialog, {button}), "buttons"},
      {"table class", with(camera, {button}), "camera"},
      {"a short text before the table class", with(camera, {button, TextItem(1, "Zoom")}), "Zoom"},
      {"action queue", with(kGroupActionQueue, {button}), "action queue"},
      {"labels only", with(plain, {TextItem(1, std::string(41, 'x'))}), "text"},
      {"mixed", with(plain, {TextItem(1, std::string(41, 'x')), button}), "buttons"},
  };
  // The build panel case expects "styles" because the Walls button is styled but not yet selected
  // at this point.
  for (const Case& c : cases) EXPECT_EQ(GroupName(c.group), c.expected) << c.name;

  w_.SetSelected(walls, true);
  // After the Walls page button is selected, the same build panel group is named after it.
  EXPECT_EQ(GroupName(with(kGroupBuildPanel, {item(product, kItemBuildTool)})), "Walls");
}

// A group takes the focus only with at least two items, at least one of them not plain text, and
// only if its key is none of the special groups listed. A need, the family list and the live
// view's object dialog also keep the focus away.
TEST_F(Groups, OnlyGroupsOfSeveralControlsTakeTheFocusWhenTheyAppear) {
  const uint32_t plain = Win("cTSWin", w_.root());
  const uint32_t list = Win("cPickFamilyList", w_.root());
  const uint32_t live = Screen("cDDDSimsView");
  const uint32_t tutorial = Win("cTSObjectDialog", live);
  ScreenItem button;
  button.kind = kItemPlainControl;
  ScreenItem need;
  need.kind = kItemNeed;
  auto with = [](uint32_t key, std::vector<ScreenItem> items) {
    ScreenGroup g;
    g.key = key;
    g.items = std::move(items);
    return g;
  };
  struct Case {
    const char* name;
    ScreenGroup group;
    bool wants;
  } cases[] = {
      {"one item", with(plain, {button}), false},
      {"labels only", with(plain, {TextItem(1, "a"), TextItem(2, "b")}), false},
      {"status", with(kGroupStatus, {button, button}), false},
      {"a need", with(plain, {button, need}), false},
      {"lot buttons", with(kGroupLotButtons, {button, button}), false},
      {"portraits", with(kGroupFamilyPortraits, {button, button}), false},
      {"action queue", with(kGroupActionQueue, {button, button}), false},
      {"Sim panels", with(kGroupSimPanels, {button, button}), false},
      {"things by kind", with(kGroupThingsByKind, {button, button}), false},
      {"things by room", with(kGroupThingsByRoom, {button, button}), false},
      {"family list", with(list, {button, button}), false},
      {"object dialog on the live view", with(tutorial, {button, button}), false},
      {"two buttons", with(plain, {button, button}), true},
      {"a text and a button", with(kGroupJob, {TextItem(1, "a"), button}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupWantsFocus(c.group), c.wants) << c.name;
  // The family list is recognised from its cPickFamilyList window even when the group has no
  // items.
  EXPECT_TRUE(IsFamilyListGroup(with(list, {})));
  EXPECT_FALSE(IsFamilyListGroup(with(kGroupActionQueue, {})));
  EXPECT_TRUE(IsActionQueueGroup(with(kGroupActionQueue, {})));
}

// In the portraits group the selected portrait, at index 1, is the default. Under another key the
// same items default to 0. Among texts, the first non-text item, at index 2, is chosen. With texts
// only, the default falls back to 0.
TEST_F(Groups, EnteringAGroupFocusesTheSelectedPortraitOrTheFirstControl) {
  const uint32_t first = Win("cTSWinBtn", w_.root());
  const uint32_t selected = Win("cTSWinBtn", w_.root());
  w_.SetSelected(selected, true);
  ScreenItem a;
  a.window = first;
  a.kind = kItemFamilyPortrait;
  ScreenItem b = a;
  b.window = selected;
  ScreenGroup portraits;
  portraits.key = kGroupFamilyPortraits;
  portraits.items = {a, b};
  EXPECT_EQ(DefaultItemIndex(portraits), 1u);
  portraits.key = kGroupSimPanels;
  EXPECT_EQ(DefaultItemIndex(portraits), 0u);
  ScreenGroup texts;
  texts.key = kGroupJob;
  texts.items = {TextItem(1, "a"), TextItem(2, "b"), a};
  EXPECT_EQ(DefaultItemIndex(texts), 2u);
  texts.items.pop_back();
  EXPECT_EQ(DefaultItemIndex(texts), 0u);
}

TEST_F(Groups, GroupNumbersAreNeverReadAsWindows) {
  // A group number handed to a reader would be a read at a low address; the names
  // and tests must come from the number alone.
  for (uint32_t key = 1; key <= 16; ++key) {
    ScreenGroup g;
    g.key = key;
    g.items = {TextItem(0x20000000, std::string(50, 'x'))};
    EXPECT_FALSE(GroupName(g).empty()) << key;
    EXPECT_FALSE(IsFamilyListGroup(g)) << key;
  }
  ScreenItem own;
  own.window = kGroupModHelp;
  own.kind = kItemHelpEntry;
  // A help entry whose group field is zero has no group key, even though its window value equals
  // kGroupModHelp.
  EXPECT_EQ(GroupKeyOf(own), 0u);
  own.group = kGroupModHelp;
  EXPECT_EQ(GroupKeyOf(own), static_cast<uint32_t>(kGroupModHelp));
}

// ---- whole screens ----

using Golden = WalkerTest;

// Items are ordered by position, so OK (left 10) comes before Cancel (left 80). An unnamed second
// OK with the same text and rectangle does not appear. The box 10,10,200,70 is the union of the
// items' rectangles. The question's name doubles as the group name.
TEST_F(Golden, PlainDialog) {
  const uint32_t dialog = Named(Screen("cTSWin"), "dialog");
  const uint32_t question = Named(Win("cTSWinText", dialog, "", {10, 10, 200, 30}), "question");
  w_.SetName(question, "Save the game?");
  Named(Win("cTSWinBtn", dialog, "Cancel", {80, 50, 150, 70}), "cancel");
  Named(Win("cTSWinBtn", dialog, "OK", {10, 50, 60, 70}), "ok");
  Win("cTSWinBtn", dialog, "OK", {10, 50, 60, 70});
  EXPECT_EQ(ModelListing(CollectWindowItems(dialog), names_),
            "group dialog \"Save the game?\" box 10,10,200,70\n"
            "  question kind 2 \"Save the game?\" index 0 group -\n"
            "  ok kind 0 \"OK\" index 0 group -\n"
            "  cancel kind 0 \"Cancel\" index 0 group -\n");
}

// The page buttons form the "options" group, whose box covers only the two buttons. The page is
// named after its selected button. The caption to the right of the check labels the check, and the
// text to the left of the slider labels the slider. Neither caption appears as an item of its own.
TEST_F(Golden, OptionsPage) {
  const uint32_t screen = Named(Screen("cTSWin"), "screen");
  const uint32_t options = Named(Win("cWinOptions", screen), "options");
  const uint32_t graphics = Named(Win("cTSWinBtn", options, "Graphics", {0, 0, 80, 20}), "graphics");
  const uint32_t sound = Named(Win("cTSWinBtn", options, "Sound", {90, 0, 170, 20}), "sound");
  for (uint32_t b : {graphics, sound}) w_.SetStyle(b, 1);
  w_.SetSelected(graphics, true);
  const uint32_t page = Named(Win("cTSWin", options), "page");
  Named(Win("cTSWinCheck", page, "", {10, 40, 30, 60}), "shadows");
  Named(Win("cTSWin", page, "Shadows", {40, 44, 120, 56}), "shadows caption");
  const uint32_t volume = Named(Win("cTSWinText", page, "", {10, 80, 60, 100}), "volume caption");
  w_.SetName(volume, "Volume");
  w_.SetRect(Named(w_.NewSlider(page, 0, 10, 5), "volume"), {65, 80, 200, 100});
  EXPECT_EQ(ModelListing(CollectWindowItems(screen), names_),
            "group options \"options\" box 0,0,170,20\n"
            "  graphics kind 1 \"Graphics\" index 0 group -\n"
            "  sound kind 1 \"Sound\" index 0 group -\n"
            "group page \"Graphics\" box 10,40,200,100\n"
            "  shadows kind 24 \"Shadows\" index 0 group -\n"
            "  volume kind 25 \"Volume\" index 0 group -\n");
}

// The view control splits in two. Its status entries form group #2. Its styled mode buttons and
// the pause button form a "controls" group boxed by those buttons alone: 0,510 to 190,570, where
// 190 is the right edge of the fifth mode button (4 × 40 + 30). The camera panel and the trailing
// help group follow.
TEST_F(Golden, LiveViewWithViewControlAndControlPanel) {
  const uint32_t screen = Named(Screen("cDDDSimsView"), "live");
  FakeWindows::ViewControl v = w_.NewViewControl(screen, "Monday 8:00");
  Named(v.window, "view");
  w_.SetRect(v.window, {0, 500, 300, 600});
  const char* modes[] = {"Live", "Buy", "Build", "Options", "Camera"};
  for (int i = 0; i < 5; ++i) {
    w_.SetText(Named(v.modes[i], modes[i]), modes[i]);
    w_.SetStyle(v.modes[i], 1);
    w_.SetRect(v.modes[i], {i * 40, 510, i * 40 + 30, 540});
  }
  for (uint32_t b : {v.floor_up, v.floor_down, v.speeds[0], v.speeds[1], v.speeds[2], v.extra}) w_.SetShown(b, false);
  w_.SetText(Named(v.status, "status"), "Status");
  w_.SetRect(v.status, {0, 550, 60, 570});
  w_.SetText(Named(v.pause, "pause"), "Pause");
  w_.SetRect(v.pause, {70, 550, 130, 570});
  game_.SetGlobal(kCameraZoomGlobal, 3);
  const uint32_t camera = Named(w_.NewControlPanel(screen, "cWinCamPanel"), "camera");
  Named(Win("cTSWinBtn", camera, "Zoom in", {400, 500, 460, 520}), "zoom in");
  Named(Win("cTSWinBtn", camera, "Zoom out", {470, 500, 530, 520}), "zoom out");
  EXPECT_EQ(ModelListing(CollectWindowItems(screen), names_),
            "group #2 \"status\" box 0,500,300,600\n"
            "  view kind 10 \"\" index 0 group -\n"
            "  status kind 10 \"Status\" index 1 group -\n"
            "  pause kind 10 \"Pause\" index 2 group -\n"
            "  view kind 10 \"\" index 4 group -\n"
            "group view \"controls\" box 0,510,190,570\n"
            "  Live kind 1 \"Live\" index 0 group -\n"
            "  Buy kind 1 \"Buy\" index 0 group -\n"
            "  Build kind 1 \"Build\" index 0 group -\n"
            "  Options kind 1 \"Options\" index 0 group -\n"
            "  Camera kind 1 \"Camera\" index 0 group -\n"
            "  pause kind 0 \"Pause\" index 0 group -\n"
            "group camera \"camera\" box 400,500,530,520\n"
            "  zoom in kind 0 \"Zoom in\" index 0 group -\n"
            "  zoom out kind 0 \"Zoom out\" index 0 group -\n"
            "group #15 \"mod help\" box 0,0,0,0\n"
            "  #15 kind 30 \"Keys for this screen\" index 1 group #15\n"
            "  #15 kind 30 \"Kestrune manual\" index 0 group #15\n");
}

// The buttons are placed right to left, r0 at left 100 and r2 at left 0, so the listing runs r2,
// r1, r0. The box spans 0 to 140. The colour appended to r0 follows its style line here, which
// differs from the earlier roof test.
TEST_F(Golden, RoofPanel) {
  const uint32_t screen = Named(Screen("cTSWin"), "screen");
  FakeWindows::RoofPanel roof = w_.NewRoofPanel(screen, {"r2_a", "roofs\\MMTent2_b", "odd"});
  Named(roof.panel, "roof");
  const char* names[] = {"r0", "r1", "r2"};
  for (int i = 0; i < 3; ++i) {
    w_.SetText(Named(roof.buttons[i], names[i]), "ignored");
    w_.SetRect(roof.buttons[i], {(2 - i) * 50, 0, (2 - i) * 50 + 40, 40});
  }
  EXPECT_EQ(ModelListing(CollectWindowItems(screen), names_),
            "group roof \"roof\" box 0,0,140,40\n"
            "  r2 kind 0 \"roof style 3 of 3\" index 0 group -\n"
            "  r1 kind 0 \"roof style 2 of 3, terracotta\" index 0 group -\n"
            "  r0 kind 0 \"roof style 1 of 3, light gray\" index 0 group -\n");
}

// The page buttons make the "build" group. Products and both arrows share group #16, which is
// named after the selected Walls page. The arrows are listed after the products, whatever their
// left edges.
TEST_F(Golden, BuildPanelWithPagedProducts) {
  ScriptNeighbours();
  const uint32_t screen = Named(Screen("cTSWin"), "screen");
  const uint32_t arch = Named(Win("cWinArch", screen), "arch");
  const uint32_t walls = Named(Win("cTSWinBtn", arch, "Walls", {0, 0, 60, 20}), "walls");
  const uint32_t doors = Named(Win("cTSWinBtn", arch, "Doors", {70, 0, 130, 20}), "doors");
  for (uint32_t b : {walls, doors}) w_.SetStyle(b, 1);
  w_.SetSelected(walls, true);
  Named(Win("cTSWinBtn", arch, "", {0, 30, 12, 80}), "previous");
  Scripted().products[Named(Win("ProductButton", arch, "$14", {20, 30, 60, 70}), "fence")] = "Picket fence";
  Named(Win("ProductButton", arch, "$40", {70, 30, 110, 70}), "wall");
  Named(Win("cTSWinBtn", arch, "", {120, 30, 132, 80}), "next");
  EXPECT_EQ(ModelListing(CollectWindowItems(screen), names_),
            "group arch \"build\" box 0,0,130,20\n"
            "  walls kind 1 \"Walls\" index 0 group -\n"
            "  doors kind 1 \"Doors\" index 0 group -\n"
            "group #16 \"Walls\" box 0,30,132,80\n"
            "  fence kind 27 \"Picket fence\" index 0 group #16\n"
            "  wall kind 27 \"$40\" index 0 group #16\n"
            "  previous kind 0 \"\" index 0 group #16\n"
            "  next kind 0 \"\" index 0 group #16\n");
}

// Caption, minus, value and plus merge into one kind 26 item labelled "Guests", with minus and
// plus as its aux pair. The lone value has only a plus beside it, so it stays a text item and its
// button a separate control. The box 100,50,160,150 omits the caption and the minus button. The
// remaining "7" names the group.
TEST_F(Golden, DialogWithSteppers) {
  const uint32_t dialog = Named(Screen("cTSWin"), "dialog");
  const uint32_t caption = Named(Win("cTSWinText", dialog, "", {70, 20, 160, 30}), "caption");
  w_.SetName(caption, "Guests");
  Named(Win("cTSWinBtn", dialog, "", {70, 50, 90, 70}), "minus");
  const uint32_t value = Named(Win("cTSWinText", dialog, "", {100, 50, 130, 70}), "value");
  w_.SetName(value, "3");
  Named(Win("cTSWinBtn", dialog, "", {140, 50, 160, 70}), "plus");
  const uint32_t lone = Named(Win("cTSWinText", dialog, "", {100, 90, 130, 110}), "lone");
  w_.SetName(lone, "7");
  Named(Win("cTSWinBtn", dialog, "", {140, 90, 160, 110}), "lone plus");
  Named(Win("cTSWinBtn", dialog, "OK", {100, 130, 130, 150}), "ok");
  EXPECT_EQ(ModelListing(CollectWindowItems(dialog), names_),
            "group dialog \"7\" box 100,50,160,150\n"
            "  value kind 26 \"Guests\" index 0 group - aux minus,plus\n"
            "  lone kind 2 \"7\" index 0 group -\n"
            "  lone plus kind 0 \"\" index 0 group -\n"
            "  ok kind 0 \"OK\" index 0 group -\n");
}

// A long entry text is listed whole; nothing shortens pie labels.
TEST_F(Golden, PieMenu) {
  const uint32_t menu = Named(w_.NewPieMenu(w_.root(), {"Go Here", "Sit", "A very long interaction name indeed"}), "menu");
  w_.SetRect(menu, {200, 100, 400, 300});
  EXPECT_EQ(ModelListing(CollectWindowItems(menu), names_),
            "group menu \"interactions\" box 200,100,400,300\n"
            "  menu kind 8 \"Go Here\" index 0 group -\n"
            "  menu kind 8 \"Sit\" index 1 group -\n"
            "  menu kind 8 \"A very long interaction name indeed\" index 2 group -\n");
}

// The same field as the earlier text entry test, now scripted as the console, keeps typing on and
// is labelled "cheat console" instead of showing its text "motherlode".
TEST_F(Golden, TextEntryScreen) {
  ScriptNeighbours();
  const uint32_t field = Named(w_.NewTextEdit(w_.root(), "motherlode"), "console");
  w_.SetRect(field, {0, 580, 800, 600});
  Scripted().console = field;
  EXPECT_EQ(ModelListing(CollectWindowItems(field), names_),
            "takes typing\n"
            "group console \"buttons\" box 0,580,800,600\n"
            "  console kind 20 \"cheat console\" index 0 group -\n");
}

}  // namespace screens_cases
