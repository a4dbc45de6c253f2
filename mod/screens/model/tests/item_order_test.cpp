// A group's clean-up and reading order, over hand-made items.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "mod/screens/model/item_order.h"

namespace {

// Builds an item with index 0 unless given; the label is copied from the C string.
ScreenItem Item(uint32_t window, ScreenItemKind kind, const char* label, int32_t left, int32_t top, int32_t right,
                int32_t bottom, int32_t index = 0) {
  ScreenItem item;
  item.window = window;
  item.kind = kind;
  item.label = label;
  item.left = left;
  item.top = top;
  item.right = right;
  item.bottom = bottom;
  item.index = index;
  return item;
}

ScreenGroup Group(uint32_t key, std::vector<ScreenItem> items) {
  ScreenGroup group;
  group.key = key;
  group.items = std::move(items);
  return group;
}

// The windows in order, so a result compares as one list.
std::vector<uint32_t> Windows(const ScreenGroup& group) {
  std::vector<uint32_t> windows;
  for (const ScreenItem& i : group.items) windows.push_back(i.window);
  return windows;
}

// Every step keeps at least one item: a removed item always matched one that stays.
void ExpectNotEmpty(const ScreenGroup& group, const char* name) { EXPECT_FALSE(group.items.empty()) << name; }

// Used as an ordinary group key; the page arrows case shows its items ordered in rows.
constexpr uint32_t kWindowKey = 0x20000000;

// An item is dropped only when kind, label and rectangle all match an earlier one; the label
// compare is case-sensitive, as OK and Ok show, and panel buttons or unlabelled controls are
// always kept.
TEST(ItemOrder, DuplicateCaptionsGoOnlyWhenPlainLabelledAndInTheSamePlace) {
  struct Case {
    const char* name;
    ScreenItem second;
    size_t kept;
  } cases[] = {
      {"equal rectangles", Item(2, kItemPlainControl, "OK", 10, 10, 50, 30), 1},
      {"apart", Item(2, kItemPlainControl, "OK", 60, 10, 100, 30), 2},
      {"another label", Item(2, kItemPlainControl, "Ok", 10, 10, 50, 30), 2},
  };
  for (const Case& c : cases) {
    ScreenGroup g = Group(kWindowKey, {Item(1, kItemPlainControl, "OK", 10, 10, 50, 30), c.second});
    DropDuplicateItems(g);
    EXPECT_EQ(g.items.size(), c.kept) << c.name;
    // Of two equal items the first always stays.
    EXPECT_EQ(g.items.front().window, 1u) << c.name;
  }
  ScreenGroup panel = Group(kWindowKey, {Item(1, kItemPanelButton, "OK", 10, 10, 50, 30),
                                         Item(2, kItemPanelButton, "OK", 10, 10, 50, 30)});
  DropDuplicateItems(panel);
  EXPECT_EQ(panel.items.size(), 2u);
  ScreenGroup bare = Group(kWindowKey, {Item(1, kItemPlainControl, "", 10, 10, 50, 30),
                                        Item(2, kItemPlainControl, "", 10, 10, 50, 30)});
  DropDuplicateItems(bare);
  EXPECT_EQ(bare.items.size(), 2u);
}

TEST(ItemOrder, SlidersAndFieldsTakeTheCaptionAtTheirLeft) {
  // The control spans 100..200 x 50..70; captions end at right and are centred at centre.
  struct Case {
    const char* name;
    ScreenItemKind control;
    ScreenItemKind caption_kind;
    int32_t caption_right;
    int32_t caption_centre;
    bool taken;
  } cases[] = {
      {"slider, kind-0 caption ending at left + 8", kItemSlider, kItemPlainControl, 108, 60, true},
      {"slider, caption ending at left + 9", kItemSlider, kItemPlainControl, 109, 60, false},
      {"slider, centre 4 below the bottom", kItemSlider, kItemText, 60, 74, true},
      {"slider, centre 5 below the bottom", kItemSlider, kItemText, 60, 75, false},
      {"slider, centre 4 above the top", kItemSlider, kItemText, 60, 46, true},
      {"text field, kind-0 caption", kItemTextField, kItemPlainControl, 90, 60, false},
      {"text field, kind-2 caption", kItemTextField, kItemText, 90, 60, true},
  };
  // The caption runs from 20 to caption_right and from centre - 5 to centre + 5, so its centre is
  // exactly caption_centre; for the 50..70 control the slack allows centres 46..74.
  for (const Case& c : cases) {
    ScreenGroup g = Group(kWindowKey, {Item(1, c.caption_kind, "Volume", 20, c.caption_centre - 5, c.caption_right,
                                            c.caption_centre + 5),
                                       Item(2, c.control, "", 100, 50, 200, 70)});
    AttachLabelsLeft(g);
    ExpectNotEmpty(g, c.name);
    // A taken caption is removed, leaving the control alone with its label.
    if (c.taken) {
      ASSERT_EQ(g.items.size(), 1u) << c.name;
      EXPECT_EQ(g.items[0].window, 2u) << c.name;
      EXPECT_EQ(g.items[0].label, "Volume") << c.name;
    } else {
      EXPECT_EQ(g.items.size(), 2u) << c.name;
      EXPECT_EQ(g.items[1].label, "") << c.name;
    }
  }
}

TEST(ItemOrder, ALabelledControlKeepsItsLabelAndEachCaptionServesOnce) {
  ScreenGroup g = Group(kWindowKey, {Item(1, kItemText, "Name", 0, 50, 90, 70),
                                     Item(2, kItemTextField, "given", 100, 50, 200, 70),
                                     Item(3, kItemTextField, "", 100, 50, 200, 70),
                                     Item(4, kItemTextField, "", 100, 50, 200, 70)});
  // Window 2 already has a label and is skipped; window 3 takes Name, and with that caption
  // removed window 4 stays empty.
  AttachLabelsLeft(g);
  ASSERT_EQ(g.items.size(), 3u);
  EXPECT_EQ(g.items[0].label, "given");
  EXPECT_EQ(g.items[1].label, "Name");
  EXPECT_EQ(g.items[2].label, "");
}

TEST(ItemOrder, CheckBoxesTakeTheCaptionAtTheirRight) {
  // The box spans 100..120 x 50..70.
  struct Case {
    const char* name;
    int32_t caption_left;
    int32_t caption_centre;
    ScreenItemKind caption_kind;
    bool taken;
  } cases[] = {
      {"starting at right + 24", 144, 60, kItemPlainControl, true},
      {"starting at right + 25", 145, 60, kItemPlainControl, false},
      {"starting at right - 4", 116, 60, kItemPlainControl, true},
      {"starting at right - 5", 115, 60, kItemPlainControl, false},
      {"centre on the box's bottom", 130, 70, kItemPlainControl, true},
      {"centre 1 below the bottom", 130, 71, kItemPlainControl, false},
      {"centre on the box's top", 130, 50, kItemPlainControl, true},
      {"a text, not a plain control", 130, 60, kItemText, false},
  };
  // The caption is 6 high around caption_centre and 60 wide from caption_left; its start must lie
  // within 116..144 and its centre within 50..70.
  for (const Case& c : cases) {
    ScreenGroup g = Group(kWindowKey, {Item(1, kItemCheckBox, "", 100, 50, 120, 70),
                                       Item(2, c.caption_kind, "Shadows", c.caption_left, c.caption_centre - 3,
                                            c.caption_left + 60, c.caption_centre + 3)});
    AttachLabelsRight(g);
    ExpectNotEmpty(g, c.name);
    EXPECT_EQ(g.items.size(), c.taken ? 1u : 2u) << c.name;
    EXPECT_EQ(g.items[0].label, c.taken ? "Shadows" : "") << c.name;
  }
}

TEST(ItemOrder, AValueLabelBetweenTwoBareButtonsBecomesAStepper) {
  // Value 100..130 x 50..70; minus ends 10 to its left, plus starts 10 to its right,
  // the caption's bottom is 20 above the value.
  ScreenGroup g = Group(kWindowKey, {Item(1, kItemText, "Guests", 70, 20, 160, 30),
                                     Item(2, kItemPlainControl, "", 70, 50, 90, 70),
                                     Item(3, kItemText, "3", 100, 50, 130, 70, 7),
                                     Item(4, kItemPlainControl, "", 140, 50, 160, 70),
                                     Item(5, kItemPlainControl, "OK", 100, 90, 130, 110)});
  // The minus (window 2) ends at 90, 10 before the value's left of 100, and the plus (4) starts at
  // 140, 10 past 130; Guests ends at 30, 20 above the top 50 and within the 30 allowed, and
  // overlaps 70..160. OK lies below and is labelled, so it stays and the stepper keeps index 7.
  MakeSteppers(g);
  ASSERT_EQ(g.items.size(), 2u);
  const ScreenItem& stepper = g.items[0];
  EXPECT_EQ(stepper.window, 3u);
  EXPECT_EQ(stepper.kind, kItemStepper);
  EXPECT_EQ(stepper.aux1, 2u);
  EXPECT_EQ(stepper.aux2, 4u);
  EXPECT_EQ(stepper.label, "Guests");
  EXPECT_EQ(stepper.index, 7);
  EXPECT_EQ(g.items[1].label, "OK");
}

TEST(ItemOrder, AStepperNeedsBothButtonsWithinTheirSpans) {
  struct Case {
    const char* name;
    std::vector<ScreenItem> buttons;
    ScreenItemKind expected;
    const char* label;
  } cases[] = {
      {"one button only", {Item(2, kItemPlainControl, "", 70, 50, 90, 70)}, kItemText, "3"},
      {"minus ending 121 to the left",
       {Item(2, kItemPlainControl, "", -40, 50, -21, 70), Item(4, kItemPlainControl, "", 140, 50, 160, 70)},
       kItemText,
       "3"},
      {"minus ending 120 to the left, plus starting 120 to the right",
       {Item(2, kItemPlainControl, "", -40, 50, -20, 70), Item(4, kItemPlainControl, "", 250, 50, 260, 70)},
       kItemStepper,
       ""},
      {"a labelled plus",
       {Item(2, kItemPlainControl, "", 70, 50, 90, 70), Item(4, kItemPlainControl, "+", 140, 50, 160, 70)},
       kItemText,
       "3"},
      {"plus centred 5 below the value",
       {Item(2, kItemPlainControl, "", 70, 50, 90, 70), Item(4, kItemPlainControl, "", 140, 70, 160, 80)},
       kItemText,
       "3"},
  };
  // A minus ending at -21 misses the 120 span by one, while exactly 120 on each side still counts
  // and, with no caption present, leaves the stepper's label empty. A labelled plus, or one
  // centred at 75, past 70 plus the slack of 4, breaks the pair and leaves the text as it was.
  for (const Case& c : cases) {
    std::vector<ScreenItem> items{Item(3, kItemText, "3", 100, 50, 130, 70)};
    items.insert(items.end(), c.buttons.begin(), c.buttons.end());
    ScreenGroup g = Group(kWindowKey, items);
    MakeSteppers(g);
    ExpectNotEmpty(g, c.name);
    EXPECT_EQ(g.items[0].kind, c.expected) << c.name;
    EXPECT_EQ(g.items[0].label, c.label) << c.name;
  }
}

TEST(ItemOrder, OneButtonIsNeverBothEndsOfAStepper) {
  // A damaged, very narrow value label: the only bare button fits both spans.
  ScreenGroup g = Group(kWindowKey, {Item(3, kItemText, "3", 100, 50, 90, 70),
                                     Item(2, kItemPlainControl, "", 90, 50, 100, 70)});
  // The value runs 100..90, so the button 90..100 ends at 100, inside the minus span, and starts
  // at 90, inside the plus span of 86..210; the i == m skip keeps it from being taken twice.
  MakeSteppers(g);
  ASSERT_EQ(g.items.size(), 2u);
  EXPECT_EQ(g.items[0].kind, kItemText);
}

TEST(ItemOrder, RowsFollowCentresWithinHalfTheFirstItemsHeight) {
  struct Case {
    const char* name;
    int32_t height;
    std::vector<uint32_t> expected;  // windows 1..3 centred 100, 103, 110, lefts 30, 20, 10
  } cases[] = {
      {"heights 10: tolerance 5", 10, {2, 1, 3}},
      {"heights 2: tolerance 4", 2, {2, 1, 3}},
      {"heights 20: tolerance 10", 20, {3, 2, 1}},
  };
  // Centres are 100, 103 and 110. Heights 10 and 2 give tolerances 5 and 4, so windows 1 and 2
  // share a row, ordered by left as 2, 1, and 3 follows alone; height 20 gives 10 and pulls all
  // three into one row ordered 3, 2, 1.
  for (const Case& c : cases) {
    const int32_t h = c.height / 2;
    ScreenGroup g = Group(kWindowKey, {Item(3, kItemPlainControl, "c", 10, 110 - h, 20, 110 + h),
                                       Item(1, kItemPlainControl, "a", 30, 100 - h, 40, 100 + h),
                                       Item(2, kItemPlainControl, "b", 20, 103 - h, 30, 103 + h)});
    OrderInRows(g);
    EXPECT_EQ(Windows(g), c.expected) << c.name;
  }
  // Centre 104 is still within tolerance 4 of 100; 105 is not.
  ScreenGroup edge = Group(kWindowKey, {Item(1, kItemPlainControl, "a", 30, 99, 40, 101),
                                        Item(2, kItemPlainControl, "b", 20, 103, 30, 105),
                                        Item(3, kItemPlainControl, "c", 10, 104, 20, 106)});
  // The row is measured from window 1's centre, so window 3 starts a new row although it is only 1
  // from window 2.
  OrderInRows(edge);
  EXPECT_EQ(Windows(edge), (std::vector<uint32_t>{2, 1, 3}));
}

bool g_on_travel_screen = false;
// Reports lots 5 and 2 in use only while g_on_travel_screen is set and the first window is not 0.
bool LotInUse(uint32_t first_window, int32_t lot_id) {
  return g_on_travel_screen && first_window != 0 && (lot_id == 5 || lot_id == 2);
}

TEST(ItemOrder, GroupsOrderByIndexKindOrRowsAndMoveMoodFirstAndPageArrowsLast) {
  struct Case {
    const char* name;
    uint32_t key;
    bool travel;
    std::vector<ScreenItem> items;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"job panel: jobs then skills, by index",
       kGroupJob,
       false,
       {Item(1, kItemSkillEntry, "s1", 0, 0, 10, 10, 1), Item(2, kItemJobEntry, "j1", 0, 0, 10, 10, 1),
        Item(3, kItemSkillEntry, "s0", 0, 0, 10, 10, 0), Item(4, kItemJobEntry, "j0", 0, 0, 10, 10, 0)},
       {4, 2, 3, 1}},
      {"lot buttons off a travel screen: by index",
       kGroupLotButtons,
       false,
       {Item(1, kItemLotButton, "", 0, 0, 10, 10, 5), Item(2, kItemLotButton, "", 0, 0, 10, 10, 1),
        Item(3, kItemLotButton, "", 0, 0, 10, 10, 2), Item(4, kItemLotButton, "", 0, 0, 10, 10, 3)},
       {2, 3, 4, 1}},
      {"lot buttons on a travel screen: lots in use first, each part by index",
       kGroupLotButtons,
       true,
       {Item(1, kItemLotButton, "", 0, 0, 10, 10, 5), Item(2, kItemLotButton, "", 0, 0, 10, 10, 1),
        Item(3, kItemLotButton, "", 0, 0, 10, 10, 2), Item(4, kItemLotButton, "", 0, 0, 10, 10, 3)},
       {3, 1, 2, 4}},
      {"status by index", kGroupStatus, false,
       {Item(1, kItemStatusEntry, "", 0, 0, 10, 10, 4), Item(2, kItemStatusEntry, "", 50, 50, 60, 60, 0)},
       {2, 1}},
      {"a mood label first",
       kGroupSimPanels,
       false,
       {Item(1, kItemPanelButton, "a", 0, 0, 10, 10, 1), Item(2, kItemMoodLabel, "mood", 0, 0, 10, 10, 9),
        Item(3, kItemPanelButton, "b", 0, 0, 10, 10, 2)},
       {2, 1, 3}},
      {"page arrows last",
       kWindowKey,
       false,
       {Item(1, kItemPlainControl, "", 0, 0, 12, 40), Item(2, kItemBuildTool, "sofa", 20, 0, 60, 40),
        Item(3, kItemPlainControl, "", 70, 0, 82, 40), Item(4, kItemPlainControl, "", 90, 0, 103, 40),
        Item(5, kItemPlainControl, "", 110, 1, 122, 40)},
       {2, 4, 5, 1, 3}},
  };
  // Jobs: index order gives 3, 4, 1, 2, and moving skills back gives 4, 2, 3, 1. Lots on a travel
  // screen: index order 2, 3, 4, 1, with lots 2 and 5 (windows 3 and 1) moved first. Page arrows:
  // all five centre at 20 and form one row; windows 1 and 3 are 12 wide and 40 high, while 4 is 13
  // wide and 5 is 39 high, so only 1 and 3 go last.
  for (const Case& c : cases) {
    g_on_travel_screen = c.travel;
    ScreenGroup g = Group(c.key, c.items);
    OrderGroupItems(g, &LotInUse);
    EXPECT_EQ(Windows(g), c.expected) << c.name;
  }
  // Reset so later tests see no lot in use.
  g_on_travel_screen = false;
}

TEST(ItemOrder, DamagedRectanglesNeitherOverflowNorEmptyTheGroup) {
  const int32_t lo = INT32_MIN;
  const int32_t hi = INT32_MAX;
  ScreenGroup g = Group(kWindowKey, {Item(1, kItemText, "v", lo, lo, hi, hi), Item(2, kItemPlainControl, "", lo, hi, hi, lo),
                                     Item(3, kItemPlainControl, "", hi, lo, lo, hi), Item(4, kItemSlider, "", lo, lo, lo, lo),
                                     Item(5, kItemCheckBox, "", hi, hi, hi, hi),
                                     Item(6, kItemPlainControl, "cap", hi, lo, hi, lo)});
  // Rectangles at the int32 extremes, some inverted, pass through every step; at least one item
  // must remain.
  ArrangeGroup(g, &LotInUse);
  EXPECT_FALSE(g.items.empty());
  for (const ScreenItem& only : {Item(1, kItemText, "v", lo, lo, hi, hi), Item(2, kItemSlider, "", hi, hi, lo, lo)}) {
    ScreenGroup one = Group(kWindowKey, {only});
    // A lone item has nothing to pair with, so each single-item group keeps its one item.
    ArrangeGroup(one);
    EXPECT_EQ(one.items.size(), 1u);
  }
}

}  // namespace
