/*
 * Turns Enter and Left/Right on the focused navigation item into game actions, and speaks what a
 * press changed once the game has had time to redraw. ActivateFocused refreshes the model, copies
 * the focused item, and either speaks its details, hands it to a neighbour-service call, or clicks
 * the control through PressGameControl, which stores a PendingPress in the model. FollowUpPress,
 * called on each tick, waits kFollowUpMs after that record, clears it, finds the item again by
 * window, kind and index, and compares the selected state and label texts captured before the
 * click with the current ones. ChangeFocusedValue steps steppers, sliders and value pickers and
 * speaks the new value. A new press overwrites any record not yet followed up.
 */
#include "mod/screens/navigation/activation.h"

#include <algorithm>
#include <climits>
#include <string>

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/key_dispatcher.h"
#include "mod/core/log.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/model/item_order.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// The game redraws a pressed control a few frames later.
constexpr uint64_t kFollowUpMs = 120;
// After a mode tab press hid the control panel and was clicked again, the model's hold_off_until
// is set this far ahead.
constexpr uint64_t kPanelHoldOffMs = 1000;
// Passed to hold_placement_for when a panel button whose parent is a cWinArch is pressed.
constexpr uint32_t kPlacementHoldMs = 700;

// Empty text is dropped, so callers can pass lookups that may come back empty.
void Say(const std::string& text) {
  if (!text.empty()) Speak(text, false);
}

// A null window is never a button, and the class test is not run for it.
bool IsButton(uint32_t window) { return window != 0 && IsA(window, "cTSWinBtn"); }

bool ParentIs(uint32_t window, const char* class_name) {
  const uint32_t parent = WindowParent(window);
  return parent != 0 && IsA(parent, class_name);
}

// Kinds that Enter only describes: their details are spoken instead of a click. Status entries 0
// and 4 are the view control text and the camera status, which have nothing to press.
bool NeverPressed(const ScreenItem& item) {
  switch (item.kind) {
    case kItemText:
    case kItemRatingLine:
    case kItemValuePicker:
    case kItemSlider:
    case kItemStepper:
      return true;
    case kItemStatusEntry:
      return item.index == 0 || item.index == 4;
    default:
      return false;
  }
}

// Skips empty lines and joins the rest with single spaces: {"a", "", "b"} gives "a b".
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!out.empty()) out += ' ';
    out += line;
  }
  return out;
}

// Focus item 0 of every group with the key that has items, after the lot
// browser changed what a group shows.
void RefocusGroupsOf(uint32_t key) {
  // The stored focus identity is cleared before the rescan. Each group with the key gets item 0
  // focused in turn, and AnnounceFocus speaks once after the loop.
  ScreenModel& m = Navigator();
  m.focus_identity = FocusIdentity{};
  RescanScreen();
  for (size_t g = 0; g < m.groups.size(); ++g) {
    if (m.groups[g].key == key && !m.groups[g].items.empty()) FocusItem(static_cast<int32_t>(g), 0);
  }
  AnnounceFocus(true);
}

// 0 when nothing is focused (focused_group -1) or the index is past the groups.
uint32_t FocusedGroupKey() {
  const ScreenModel& m = Navigator();
  if (m.focused_group < 0 || static_cast<size_t>(m.focused_group) >= m.groups.size()) return 0;
  return m.groups[static_cast<size_t>(m.focused_group)].key;
}

// A disabled button is refused with the unavailable message and leaves no pending press. The
// record keeps item.window rather than the clicked child, so the follow-up can find the item again
// by identity.
void PressGameControl(const ScreenItem& item, const std::string& extra) {
  ScreenModel& m = Navigator();
  ScreenNeighbours& n = Neighbours();
  // A check box is clicked through its first button child.
  const uint32_t target = item.kind == kItemCheckBox ? FirstButtonChild(item.window) : item.window;
  // Read before the click: true only for a view-control panel button that is already selected
  // while the control panel is open, so FollowUpPress can tell whether the press hid the panel.
  const bool panel_open = item.kind == kItemPanelButton && Neighbours().is_view_control_button(target) &&
                          IsWindowSelected(target) && Neighbours().is_control_panel_open(m.screen_window);
  if (IsButton(target) && !ControlEnabled(target)) {
    Say(ModText(kMsgUnavailable));
    return;
  }
  if (item.kind == kItemQueuedAction) n.note_pie_menu_choice(item.label);
  if (item.kind == kItemPanelButton && ParentIs(target, "cWinArch")) n.hold_placement_for(kPlacementHoldMs);
  if (item.kind == kItemLotButton && n.travel_screen_of(m.screen_window) != 0) {
    n.note_travel_destination(LotShortName(item));
  }
  PendingPress press;
  press.window = item.window;
  press.kind = item.kind;
  press.index = item.index;
  // Read before the click so the follow-up can tell whether the state changed.
  press.prior_state = PressState(item);
  press.tick = NowMs();
  press.labels = SnapshotLabels();
  press.panel_open = panel_open;
  LogLine("press %s %p (%s)", ClassNameOf(target).c_str(), reinterpret_cast<void*>(static_cast<uintptr_t>(target)),
          item.label.c_str());
  // Plain controls never get details spoken here. When details are spoken, details_spoken stops
  // FollowUpButton from adding a state line after them.
  const bool with_details = !extra.empty() && item.kind != kItemPlainControl;
  press.details_spoken = with_details;
  m.pending_press = std::move(press);
  ClickWindow(target);
  if (with_details) Say(extra);
}

// For after 7 and left 3: the "N of 10" text with 7, then the points-left text with 3. Left 0 and
// 1 have their own texts; a negative left adds nothing.
std::string ValueLine(int32_t after, int32_t left) {
  std::string line = FormatString(ModText(kMsgNOf10), after);
  if (left == 0) {
    line += ", ";
    line += ModText(kMsgNoPointsLeft);
  } else if (left == 1) {
    line += ", ";
    line += ModText(kMsgOnePointLeft);
  } else if (left > 1) {
    line += ", ";
    line += FormatString(ModText(kMsgPointsLeft), left);
  }
  return line;
}

// Saturates instead of wrapping: INT32_MAX + 1 gives INT32_MAX.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// The checks run in order and each one that speaks or fails ends the follow-up, so at most one of
// them is heard: build panel refocus, tab description, changed labels, details already spoken,
// focus moved away, not a button or a speed button, state unchanged.
void FollowUpButton(const PendingPress& p) {
  ScreenModel& m = Navigator();
  SendMouseExit(p.window);
  if (p.kind == kItemPanelButton && ParentIs(p.window, "cWinArch") && FocusBuildPanelGroup()) return;
  const std::string tab_line = DescribeTabButton(m.screen_window, p.window);
  if (!tab_line.empty()) {
    Say(tab_line);
    return;
  }
  if (SpeakChangedLabels(p.labels)) return;
  if (p.details_spoken) return;
  const FocusIdentity identity{p.window, p.kind, p.index};
  // The focus moved to another item since the press: its state is not spoken.
  if (m.focus_identity != identity) return;
  if (!IsButton(p.window) || Neighbours().is_speed_button(p.window)) return;
  const bool now = IsWindowSelected(p.window);
  if (now == p.prior_state) return;
  if (p.kind == kItemPanelButton) {
    if (now) Say(ModText(kMsgSelected2));
    return;
  }
  // Style 1 speaks only when the button became selected; style 2 speaks checked and unchecked
  // alike; other styles say nothing.
  switch (WindowStyleWord(p.window)) {
    case 1:
      if (now) Say(ModText(kMsgSelected));
      break;
    case 2:
      Say(ModText(now ? kMsgChecked : kMsgNotChecked));
      break;
    default:
      break;
  }
}

}  // namespace

// Any item that is neither a check box nor a button reads as not pressed.
bool PressState(const ScreenItem& item) {
  if (item.kind == kItemCheckBox) return FirstButtonChildSelected(item.window);
  return IsButton(item.window) && IsWindowSelected(item.window);
}

// Reads each label's current window name, not the item's stored label, so SpeakChangedLabels
// compares like with like.
std::vector<PressedLabel> SnapshotLabels() {
  std::vector<PressedLabel> labels;
  for (const ScreenGroup& group : Navigator().groups) {
    for (const ScreenItem& item : group.items) {
      if (item.kind == kItemText) labels.push_back(PressedLabel{item.window, WindowName(item.window)});
    }
  }
  return labels;
}

// A changed label that cleans to empty text is skipped and does not count as spoken.
bool SpeakChangedLabels(const std::vector<PressedLabel>& snapshot) {
  bool spoke = false;
  for (const PressedLabel& label : snapshot) {
    const std::string now = WindowName(label.window);
    if (now == label.text) continue;
    const std::string clean = CleanSpeechText(now);
    if (clean.empty()) continue;
    Say(clean);
    spoke = true;
  }
  return spoke;
}

// Rescans first and takes the first non-empty group keyed kGroupBuildPanel or by a cWinRoofPanel
// window. If that group is already focused, it returns true without moving or announcing.
bool FocusBuildPanelGroup() {
  RescanScreen();
  ScreenModel& m = Navigator();
  int32_t found = -1;
  for (size_t g = 0; g < m.groups.size() && found < 0; ++g) {
    const ScreenGroup& group = m.groups[g];
    if (group.items.empty()) continue;
    const bool roof = !IsGroupNumber(group.key) && IsA(group.key, "cWinRoofPanel");
    if (group.key == kGroupBuildPanel || roof) found = static_cast<int32_t>(g);
  }
  if (found < 0) return false;
  if (m.focused_group == found) return true;
  const ScreenGroup& group = m.groups[static_cast<size_t>(found)];
  const bool all_labels =
      std::all_of(group.items.begin(), group.items.end(), [](const ScreenItem& i) { return i.kind == kItemText; });
  // Items [text, button, selected button] give target 2; with nothing selected, 1; a group of
  // labels only gets item 0.
  int32_t target = 0;
  if (!all_labels) {
    int32_t selected = -1;
    int32_t first_control = -1;
    for (size_t i = 0; i < group.items.size(); ++i) {
      const ScreenItem& item = group.items[i];
      if (item.kind == kItemText) continue;
      if (first_control < 0) first_control = static_cast<int32_t>(i);
      if (selected < 0 && !IsNarrowTallControl(item) && IsButton(item.window) && IsWindowSelected(item.window)) {
        selected = static_cast<int32_t>(i);
      }
    }
    target = selected >= 0 ? selected : first_control;
  }
  FocusItem(found, target);
  AnnounceFocus(true);
  return true;
}

void ActivateFocused() {
  RefreshModel();
  const ScreenItem* focused = FocusedItem();
  if (focused == nullptr) {
    Say(ModText(kMsgNothingNavigateHere));
    return;
  }
  const ScreenItem item = *focused;  // a rescan below replaces the model's items
  ScreenNeighbours& n = Neighbours();
  // Value kinds speak their value through Left and Right, so no details are gathered for them.
  const bool value_kind = item.kind == kItemValuePicker || item.kind == kItemSlider || item.kind == kItemStepper;
  const std::string extra = value_kind ? std::string() : Joined(ItemDetails(item));
  if (NeverPressed(item)) {
    if (!extra.empty()) {
      Say(extra);
    } else {
      // Nothing more to say: the focused item is announced again.
      AnnounceFocus(false);
    }
    return;
  }
  switch (item.kind) {
    case kItemLotThingCategory: {
      const uint32_t key = FocusedGroupKey();
      n.set_group_selection(key, item.index);
      RefocusGroupsOf(key);
      return;
    }
    case kItemLotThing: {
      const uint32_t key = FocusedGroupKey();
      const bool moving = n.is_move_tool_active();
      // With the move tool active, a lot thing is always picked up rather than opened as an alike
      // group.
      if (!moving && n.enter_alike_group(key, item.index)) {
        RefocusGroupsOf(key);
        return;
      }
      n.set_current_lot_object(item.index);
      if (moving) {
        n.pick_up_for_move();
      } else {
        n.open_current_object_menu();
      }
      return;
    }
    case kItemHelpEntry:
      // Index 0 opens the manual; any other help entry speaks context help.
      if (item.index == 0) {
        Neighbours().open_manual();
      } else {
        SpeakContextHelp();
      }
      return;
    case kItemTextField:
      n.give_text_field_input(item.window);
      AnnounceFocus(false);
      return;
    case kItemPieEntry:
      LogLine("pie menu: choose %d (%s)", item.index, item.label.c_str());
      Navigator().pie.chosen = true;
      n.choose_pie_entry(item.window, item.index);
      return;
    // Every other kind is clicked in the game.
    default:
      PressGameControl(item, extra);
      return;
  }
}

bool ChangeFocusedValue(int32_t delta) {
  RefreshModel();
  const ScreenItem* focused = FocusedItem();
  if (focused == nullptr) return false;
  const ScreenItem item = *focused;
  ScreenNeighbours& n = Neighbours();
  switch (item.kind) {
    case kItemStepper: {
      // Positive delta clicks aux2 and zero or negative clicks aux1. The stepper record has no
      // prior state, and FollowUpPress speaks the stepper's window name for it.
      const uint32_t button = delta > 0 ? item.aux2 : item.aux1;
      PendingPress press;
      press.window = item.window;
      press.kind = kItemStepper;
      press.index = item.index;
      press.tick = NowMs();
      Navigator().pending_press = press;
      ClickWindow(button);
      SendMouseExit(button);
      return true;
    }
    case kItemSlider: {
      // A damaged range must not overflow: the arithmetic is 64-bit and the
      // requested value stays a 32-bit integer.
      const SliderRange before = ReadSliderRange(item.window);
      // The slider is read again after setting, so the spoken value is what the game kept.
      SetSliderValue(item.window, ClampToInt32(static_cast<int64_t>(before.value) + delta));
      const SliderRange after = ReadSliderRange(item.window);
      // Min 10, max 30, value 15, delta +1: 16 is set and "6 of 20" is spoken.
      const int64_t position = static_cast<int64_t>(after.value) - after.minimum;
      const int64_t span = static_cast<int64_t>(after.maximum) - after.minimum;
      Say(FormatString(ModText(kMsgNOfM), ClampToInt32(position), ClampToInt32(span)));
      return true;
    }
    case kItemValuePicker: {
      const int32_t before = n.personality_value(item.window);
      n.step_personality(item.window, delta);
      const int32_t after = n.personality_value(item.window);
      const int32_t left = n.personality_points_left();
      // A raise refused for lack of points says only that no points are left.
      if (after == before && delta > 0 && left == 0) {
        Say(ModText(kMsgNoPointsLeft));
      } else {
        Say(ValueLine(after, left));
      }
      return true;
    }
    default:
      return false;
  }
}

void FollowUpPress() {
  ScreenModel& m = Navigator();
  // Waits until at least kFollowUpMs have passed since the press.
  if (m.pending_press.window == 0 || NowMs() - m.pending_press.tick < kFollowUpMs) return;
  // The record is cleared before any check, so each press is followed up once.
  const PendingPress p = std::move(m.pending_press);
  m.pending_press = PendingPress{};
  if (p.window == HoveredWindow()) ForgetHoveredWindow();
  int32_t group = -1;
  int32_t item = -1;
  // The pressed item is gone after the redraw: nothing is spoken.
  if (!FindItemByIdentity(FocusIdentity{p.window, p.kind, p.index}, group, item)) return;
  if (p.panel_open) {
    SendMouseExit(p.window);
    // The press closed the control panel: the tab is clicked again and the hold-off set.
    if (!Neighbours().is_control_panel_open(m.screen_window)) {
      LogLine("mode tab hid the panel: pressing it again");
      ClickWindow(p.window);
      SendMouseExit(p.window);
      m.hold_off_until = NowMs() + kPanelHoldOffMs;
    }
    Say(ModText(kMsgSelected2));
    return;
  }
  switch (p.kind) {
    case kItemStepper:
      Say(CleanSpeechText(WindowName(p.window)));
      return;
    case kItemBuildTool:
      SendMouseExit(p.window);
      return;
    case kItemCheckBox: {
      SendMouseExit(FirstButtonChild(p.window));
      // A minimal item lets PressState read the box's button child.
      ScreenItem box;
      box.window = p.window;
      box.kind = kItemCheckBox;
      const bool now = PressState(box);
      if (now != p.prior_state) Say(ModText(now ? kMsgChecked : kMsgNotChecked));
      return;
    }
    default:
      FollowUpButton(p);
      return;
  }
}
