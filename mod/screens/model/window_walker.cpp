/*
 * Turns one game screen's window tree into a ScreenModel of labelled items and groups.
 * CollectWindowItems sends pie menus and lone text edits to single-group models. For any other
 * screen it preassigns known windows, enters the screen, then walks each child depth-first through
 * WalkWindow. For each window, AddWindowItems picks at most one rule, using the window's class
 * bits computed once, and tells the walk whether to descend. The claimed, preassigned and
 * roof-button maps of the WindowWalk carry decisions from earlier windows to later ones, and the
 * flat item list is grouped only after the walk ends.
 */
#include "mod/screens/model/window_walker.h"

#include <iterator>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/log.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/catalog_product.h"
#include "mod/screens/windows/dialog_widgets.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// Offset of the neighbour id inside a cWinEditBio parent; AddTextField reads it with -1 as the
// fallback when the read fails.
constexpr uint32_t kBioNeighborId = 296;  // of a cWinEditBio
// Limits for IsNarrowTall: a rectangle from left 100 to right 110 and top 0 to bottom 50 is 10
// wide and 50 tall, so it counts as narrow and tall.
constexpr int64_t kNarrowWidth = 12;
constexpr int64_t kTallHeight = 40;

constexpr const char* kButtonClass = "cTSWinBtn";
constexpr const char* kTextEditClass = "cTSWinTextEdit2";
constexpr const char* kTutorialIconClass = "cTutorialIcon";
constexpr const char* kBuildPanelClass = "cWinArch";
constexpr const char* kViewControlClass = "cWinViewControl";

// The classes the walk's rules test: bit i for kWalkerClassNames[i].
enum WalkerClass : uint32_t {
  kViewControl = 1u << 0,
  kRoofPanel = 1u << 1,
  kCheck = 1u << 2,
  kSlider = 1u << 3,
  kFamilyItem = 1u << 4,
  kLotButton = 1u << 5,
  kMotive = 1u << 6,
  kActionIcon = 1u << 7,
  kTutorialIcon = 1u << 8,
  kBudgetRow = 1u << 9,
  kGift = 1u << 10,
  kTextEdit = 1u << 11,
  kTsText = 1u << 12,
  kTextWrap = 1u << 13,
  kButton = 1u << 14,
  kProductButton = 1u << 15,
  kSpellItem = 1u << 16,
  kBuildPanel = 1u << 17,
  kStaticText = kTsText | kTextWrap,
};
// Listed in bit order: index i names the class for bit 1u << i.
constexpr const char* kWalkerClassNames[] = {
    kViewControlClass, "cWinRoofPanel", "cTSWinCheck", "cTSWinSlider",  "cPickFamilyItem", "cWinLotBtn",
    "cWinMotive",      "cActionIcon",   kTutorialIconClass, "cWinBudgetRow", "cWinGift",        kTextEditClass,
    "cTSWinText",      "cWinTextWrap",  kButtonClass,  "ProductButton", "cPickSpellItem",  kBuildPanelClass,
};

// Catches a name added or dropped without a matching bit, but not a swap of two names.
static_assert(std::size(kWalkerClassNames) == 18, "one name per walker class bit");

// WalkerClassesOf gets all the walk's class bits for a window from this set with one ClassSetBits
// call, instead of one IsA per rule.
ClassSet g_walker_classes{kWalkerClassNames, std::size(kWalkerClassNames), {}, 0};

// The screen whose walk last logged the budget: a damaged screen rescanned every
// quarter second logs once, not every time.
uint32_t g_budget_logged_screen = 0;

// A clean walk of a different screen clears the memory, but a clean walk of the remembered screen
// keeps it. So screen A stopping twice logs once, and A stopping, then B clean, then A stopping
// again logs twice.
void NoteWalkBudget(uint32_t screen, bool stopped) {
  if (!stopped) {
    if (screen != g_budget_logged_screen) g_budget_logged_screen = 0;
    return;
  }
  if (screen == g_budget_logged_screen) return;
  g_budget_logged_screen = screen;
  LogLine("window walk: over %u windows, stopped", static_cast<unsigned>(kWalkBudget));
}

uint32_t WalkerClassesOf(uint32_t window) { return ClassSetBits(g_walker_classes, window); }

// A hidden window still counts when it is a tutorial icon and a help tip is pending. Otherwise a
// hidden window and its whole subtree are skipped.
bool Offered(uint32_t window) {
  if (WindowVisible(window)) return true;
  return IsA(window, kTutorialIconClass) && Neighbours().help_tip_pending();
}

std::string TextElseName(uint32_t window) {
  std::string label = WindowText(window);
  return label.empty() ? WindowName(window) : label;
}

// Width and height in 64 bits: a damaged rectangle cannot overflow.
bool IsNarrowTall(const GameRect& r) {
  // Example: left 0x7fffffff and right -0x80000000 give a width of about -4.29e9 in 64 bits, which
  // stays in range instead of wrapping.
  return static_cast<int64_t>(r.right) - r.left <= kNarrowWidth &&
         static_cast<int64_t>(r.bottom) - r.top >= kTallHeight;
}

// The button is dropped only when its travel screen has a nonzero filter sharing no bit with the
// button's kind mask. For example, filter 0b010 against kind 0b100 drops it. The walk descends
// either way.
bool AddLotButton(WindowWalk& walk, uint32_t window) {
  const uint32_t screen = Neighbours().travel_screen_of(window);
  if (screen != 0) {
    const uint32_t filter = Neighbours().travel_filter_mask(screen);
    if (filter != 0 && (Neighbours().lot_button_kind_mask(window) & filter) == 0) return true;
  }
  AddScreenItem(walk, window, kItemLotButton, {}, 0, 0);
  return true;
}

// Member rows are added only under a selected family item. Each member carries its neighbour id as
// the index, in the family-members group.
void AddFamilyItem(WindowWalk& walk, uint32_t window) {
  AddScreenItem(walk, window, kItemFamily, {}, 0, 0);
  if (!IsWindowSelected(window)) return;
  for (uint32_t member : Neighbours().family_members_of(window))
    AddScreenItem(walk, member, kItemFamilyMember, {}, Neighbours().member_neighbor_id(member), kGroupFamilyMembers);
}

// The catalog product's name wins over the window text when the product button can be read. A
// build-panel parent sends the item into the build panel group.
void AddProductButton(WindowWalk& walk, uint32_t window) {
  CatalogProduct product;
  const std::string label = Neighbours().read_product_button(window, product) ? product.name : WindowText(window);
  if (WalkerClassesOf(WindowParent(window)) & kBuildPanel)
    AddBuildPanelItem(walk, window, kItemBuildTool, label);
  else
    AddScreenItem(walk, window, kItemBuildTool, label, 0, 0);
}

void AddGift(WindowWalk& walk, uint32_t window) {
  const std::string name = Neighbours().gift_name(window);
  const int32_t count = Neighbours().gift_count(window);
  // The count is shown only above one, so a single gift reads as its bare name.
  const std::string label = count > 1 ? FormatString(ModText(kMsgNameNOfThem), name, count) : name;
  AddScreenItem(walk, window, kItemPlainControl, label, 0, 0);
}

// All of the row's button labels are joined with ", " into the ingredients line, in the spell
// group.
void AddSpellItem(WindowWalk& walk, uint32_t window) {
  std::string joined;
  for (const std::string& label : ButtonRowLabels(window)) {
    if (!joined.empty()) joined += ", ";
    joined += label;
  }
  AddScreenItem(walk, window, kItemPlainControl, FormatString(ModText(kMsgIngredients), joined), 0, kGroupSpells);
}

// Any text field met marks the whole screen as taking typing. The label stays empty unless the
// parent is a bio editor whose neighbour has a cached name.
void AddTextField(WindowWalk& walk, uint32_t window) {
  walk.model.takes_typing = true;
  std::string label;
  const uint32_t parent = WindowParent(window);
  if (IsA(parent, "cWinEditBio")) {
    const std::string name = Neighbours().neighbor_name_cached(ReadIntOr(parent + kBioNeighborId, -1));
    if (!name.empty()) label = FormatString(ModText(kMsgBio), name) + ":";
  }
  AddScreenItem(walk, window, kItemTextField, label, 0, 0);
}

// Non-buttons appear only with text. Buttons fall back to their name. A narrow, tall button under
// a build panel joins that group even with an empty label. An unlabelled button appears only if it
// is enabled and has no children.
void AddOtherWindow(WindowWalk& walk, uint32_t window, bool is_button, bool has_children) {
  std::string label = WindowText(window);
  if (!is_button) {
    if (!label.empty()) AddScreenItem(walk, window, kItemPlainControl, std::move(label), 0, 0);
    return;
  }
  if (label.empty()) label = WindowName(window);
  if ((WalkerClassesOf(WindowParent(window)) & kBuildPanel) && IsNarrowTall(WindowRect(window))) {
    AddBuildPanelItem(walk, window, kItemPlainControl, std::move(label));
  } else if (!label.empty()) {
    const ScreenItemKind kind = IsReadableWindow(window) ? kItemPanelButton : kItemPlainControl;
    AddScreenItem(walk, window, kind, std::move(label), 0, 0);
  } else if (!has_children && ControlEnabled(window)) {
    AddScreenItem(walk, window, kItemPlainControl, {}, 0, 0);
  }
}

}  // namespace

// The item's bounds are the window rectangle at the time of the call. Lot buttons ignore the index
// argument and carry their lot id instead.
void AddScreenItem(WindowWalk& walk, uint32_t window, ScreenItemKind kind, std::string label, int32_t index,
                   uint32_t group) {
  const GameRect rect = WindowRect(window);
  ScreenItem item;
  item.window = window;
  item.kind = kind;
  item.label = std::move(label);
  item.left = rect.left;
  item.top = rect.top;
  item.right = rect.right;
  item.bottom = rect.bottom;
  item.group = group;
  item.index = kind == kItemLotButton ? Neighbours().lot_button_lot_id(window) : index;
  walk.items.push_back(std::move(item));
}

void AddBuildPanelItem(WindowWalk& walk, uint32_t window, ScreenItemKind kind, std::string label) {
  AddScreenItem(walk, window, kind, std::move(label), 0, kGroupBuildPanel);
}

// Rating lines with neither text nor name are dropped; other preassigned kinds are kept with an
// empty label.
void AddPreassignedItem(WindowWalk& walk, uint32_t window, const Preassignment& preassignment) {
  std::string label = TextElseName(window);
  if (preassignment.kind == kItemRatingLine && label.empty()) return;
  AddScreenItem(walk, window, preassignment.kind, std::move(label), preassignment.index, preassignment.group);
}

// A zero or hidden button adds nothing. A claimed button still gets walked, but AddWindowItems
// returns early for it, so it is not listed twice.
void AddViewControlButton(WindowWalk& walk, uint32_t button, int32_t index, bool claim) {
  if (button == 0 || !WindowVisible(button)) return;
  AddScreenItem(walk, button, kItemStatusEntry, WindowText(button), index, 0);
  if (claim) walk.claimed.insert(button);
}

// Indices 1 to 3 name the three buttons and 4 the zoom entry. The text entry keeps index 0 and
// appears only when the view control has text.
void AddViewControlItems(WindowWalk& walk, uint32_t view_control) {
  if (!Neighbours().view_control_text(view_control).empty())
    AddScreenItem(walk, view_control, kItemStatusEntry, {}, 0, 0);
  AddViewControlButton(walk, Neighbours().view_control_first_button(view_control), 1, true);
  // Not claimed: the walk offers the pause button as a button of its own too.
  AddViewControlButton(walk, Neighbours().pause_button(view_control), 2, false);
  AddViewControlButton(walk, Neighbours().view_control_extra_button(view_control), 3, true);
  if (Neighbours().camera_zoom() != 0) AddScreenItem(walk, view_control, kItemStatusEntry, {}, 4, 0);
}

// Indices follow each window's position, so zero slots still use up an index: windows {a, 0, b}
// from first_index 5 give a 5 and b 7. A later preassignment of the same window replaces the
// earlier one.
void PreassignWindows(WindowWalk& walk, const std::vector<uint32_t>& windows, ScreenItemKind kind, uint32_t group,
                      int32_t first_index) {
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i] == 0) continue;
    walk.preassigned[windows[i]] = {kind, group, first_index + static_cast<int32_t>(i)};
  }
}

// Must run before the walk starts, since AddWindowItems consults walk.preassigned before any class
// rule. Buttons get their slot position as the index in the appearance group.
void PreassignScreen(WindowWalk& walk, uint32_t screen) {
  if (IsA(screen, "cWinDesignCharacter")) {
    const std::vector<uint32_t> buttons = Neighbours().design_character_buttons(screen);
    for (size_t i = 0; i < buttons.size(); ++i) {
      // The screen may lack a control; its slot stays empty and makes no entry.
      if (buttons[i] == 0) continue;
      const ScreenItemKind kind = IsA(buttons[i], "cWinVitaBtn") ? kItemSimPreview : kItemPlainControl;
      walk.preassigned[buttons[i]] = {kind, kGroupAppearance, static_cast<int32_t>(i)};
    }
    const uint32_t personality = Neighbours().design_personality_window(screen);
    if (personality != 0) walk.preassigned[personality] = {kItemPlainControl, kGroupPersonality, 0};
  }
  if (IsA(screen, "cWinClothingChoiceDlg") || IsA(screen, "cWinPetSelectDlg")) {
    const uint32_t preview = Neighbours().outfit_preview_window(screen);
    if (preview != 0) walk.preassigned[preview] = {kItemSimPreview, 0, 0};
  }
}

// A zero style word rules the button out before any parent test. Under a view control, only the
// view-control buttons themselves count.
bool IsReadableWindow(uint32_t button) {
  if (WindowStyleWord(button) == 0) return false;
  const uint32_t parent = WindowParent(button);
  if (IsA(parent, kViewControlClass)) return Neighbours().is_view_control_button(button);
  if (IsA(parent, "cWinOptions") || IsA(parent, "cWinCatalog") || IsA(parent, kBuildPanelClass)) return true;
  return ClassNameOf(parent) == "cTSWin" && IsA(WindowParent(parent), "cWinPeople");
}

// Returns whether the walk should descend into the window's children. The order of the checks is
// the order of precedence: claimed, then preassigned, then view control and roof panel, then the
// remaining class rules.
bool AddWindowItems(WindowWalk& walk, uint32_t window, bool has_children) {
  if (walk.claimed.count(window) != 0) return true;
  const auto preassigned = walk.preassigned.find(window);
  if (preassigned != walk.preassigned.end()) {
    AddPreassignedItem(walk, window, preassigned->second);
    return true;
  }
  const uint32_t classes = WalkerClassesOf(window);
  if (classes & kViewControl) {
    AddViewControlItems(walk, window);
    return true;
  }
  if (classes & kRoofPanel) {
    const std::vector<uint32_t> buttons = RoofStyleButtons(window);
    // The panel itself adds no item; it records each button's position and the button count so
    // that the buttons, met later in the walk, can be described.
    for (size_t i = 0; i < buttons.size(); ++i) walk.roof_buttons[buttons[i]] = static_cast<int32_t>(i);
    walk.roof_button_count = static_cast<int32_t>(buttons.size());
    return true;
  }
  const auto roof_button = walk.roof_buttons.find(window);
  if (roof_button != walk.roof_buttons.end()) {
    const std::string line = RoofStyleLine(WindowParent(window), roof_button->second, walk.roof_button_count);
    AddScreenItem(walk, window, kItemPlainControl, line, 0, 0);
    return true;
  }
  bool descend = true;
  // A people panel handled here decides by itself, through descend, whether its children are
  // walked.
  if (Neighbours().read_people_panels(walk, window, descend)) return descend;
  if (Neighbours().is_personality_widget(window)) {
    AddScreenItem(walk, window, kItemValuePicker, Neighbours().personality_widget_name(window), 0, kGroupPersonality);
    return false;
  }
  if (classes & kCheck) {
    AddScreenItem(walk, window, kItemCheckBox, {}, 0, 0);
    return false;
  }
  if (classes & kSlider) {
    AddScreenItem(walk, window, kItemSlider, {}, 0, 0);
    return false;
  }
  if (classes & kFamilyItem) {
    AddFamilyItem(walk, window);
    return false;
  }
  if (classes & kLotButton) return AddLotButton(walk, window);
  if (classes & kMotive) {
    AddScreenItem(walk, window, kItemNeed, WindowName(window), 0, 0);
    return false;
  }
  if (classes & kActionIcon) {
    std::string text = WindowText(window);
    if (!text.empty()) AddScreenItem(walk, window, kItemQueuedAction, std::move(text), 0, 0);
    return true;
  }
  if (classes & kTutorialIcon) {
    AddScreenItem(walk, window, kItemTutorialIcon, {}, 0, 0);
    return true;
  }
  if (classes & kBudgetRow) {
    AddScreenItem(walk, window, kItemBudgetRow, WindowName(window), 0, 0);
    return false;
  }
  // The class bit spares the class test on every other window.
  if ((classes & kProductButton) && Neighbours().is_product_button(window)) {
    AddProductButton(walk, window);
    return false;
  }
  if (classes & kGift) {
    AddGift(walk, window);
    return false;
  }
  if ((classes & kSpellItem) && IsPickSpellItem(window)) {
    AddSpellItem(walk, window);
    return false;
  }
  if (classes & kTextEdit) {
    const uint32_t parent = WindowParent(window);
    if (IsMagicBook(parent)) {
      const std::string text = TextFieldText(parent);
      if (!text.empty()) AddScreenItem(walk, window, kItemText, text, 0, 0);
    } else {
      AddTextField(walk, window);
    }
    return true;
  }
  if (classes & kStaticText) {
    std::string label = CleanSpeechText(WindowName(window));
    if (!label.empty()) AddScreenItem(walk, window, kItemText, std::move(label), 0, 0);
    return true;
  }
  AddOtherWindow(walk, window, (classes & kButton) != 0, has_children);
  return true;
}

// Depth is counted from 0 for the screen's direct children, and anything beyond kMaxWalkDepth is
// skipped.
void WalkWindow(WindowWalk& walk, uint32_t window, int depth) {
  if (depth > kMaxWalkDepth || !Offered(window)) return;
  ChildCursor children = OpenChildren(window);
  // The first child is read before the rules: an unlabelled button with children is no item.
  uint32_t child = NextNewChild(walk.tree, children);
  // When the rules say not to descend, the child already read is dropped and the rest of the
  // subtree is never opened.
  if (!AddWindowItems(walk, window, child != 0)) return;
  for (; child != 0; child = NextNewChild(walk.tree, children)) WalkWindow(walk, child, depth + 1);
}

// A pie menu with no entries yields an empty model. Otherwise, one group holds an item per entry,
// each using the menu window and rectangle, indexed by its position.
ScreenModel CollectPieMenuItems(uint32_t pie_menu) {
  ScreenModel model;
  const std::vector<std::string> entries = Neighbours().pie_menu_entries(pie_menu);
  if (entries.empty()) return model;
  const GameRect rect = WindowRect(pie_menu);
  ScreenGroup group;
  group.key = pie_menu;
  group.left = rect.left;
  group.top = rect.top;
  group.right = rect.right;
  group.bottom = rect.bottom;
  for (size_t i = 0; i < entries.size(); ++i) {
    ScreenItem item;
    item.window = pie_menu;
    item.kind = kItemPieEntry;
    item.label = entries[i];
    item.left = rect.left;
    item.top = rect.top;
    item.right = rect.right;
    item.bottom = rect.bottom;
    item.index = static_cast<int32_t>(i);
    group.items.push_back(std::move(item));
  }
  model.groups.push_back(std::move(group));
  return model;
}

// A single text-field item in its own group. It gets a label only when it is the cheat console.
ScreenModel CollectTextEditScreen(uint32_t text_edit) {
  ScreenModel model;
  model.takes_typing = true;
  const GameRect rect = WindowRect(text_edit);
  ScreenGroup group;
  group.key = text_edit;
  group.left = rect.left;
  group.top = rect.top;
  group.right = rect.right;
  group.bottom = rect.bottom;
  ScreenItem item;
  item.window = text_edit;
  item.kind = kItemTextField;
  if (text_edit == Neighbours().find_cheat_console()) item.label = ModText(kMsgCheatConsole);
  item.left = rect.left;
  item.top = rect.top;
  item.right = rect.right;
  item.bottom = rect.bottom;
  group.items.push_back(std::move(item));
  model.groups.push_back(std::move(group));
  return model;
}

// Pie menus are tested before the text-edit class, so a window meeting both tests is treated as a
// pie menu.
ScreenModel CollectWindowItems(uint32_t screen) {
  if (Neighbours().is_pie_menu(screen)) return CollectPieMenuItems(screen);
  if (IsA(screen, kTextEditClass)) return CollectTextEditScreen(screen);
  ScreenModel model;
  WindowWalk walk(model);
  walk.items.reserve(256);
  PreassignScreen(walk, screen);
  // The screen itself is met first: a child list leading back to it ends there.
  EnterWindow(walk.tree, screen);
  ChildCursor children = OpenChildren(screen);
  for (uint32_t child = NextNewChild(walk.tree, children); child != 0; child = NextNewChild(walk.tree, children))
    WalkWindow(walk, child, 0);
  // The groups' names read their windows' parents: under the same budget.
  model.groups = BuildGroups(std::move(walk.items));
  AddScreenGroups(screen, model.groups);
  // Read after AddScreenGroups, so a stop caused by the groups' parent reads is logged too.
  NoteWalkBudget(screen, WalkStopped());
  return model;
}
