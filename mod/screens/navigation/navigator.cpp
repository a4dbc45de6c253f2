/*
 * Keeps one model of the window on top: its groups of items and which item has the focus, held as
 * an identity of window, kind and index so that each rescan can find the same item again. Each
 * tick first looks for a new top window, then waits a quiet time before it settles that screen.
 * Settling restores the focus a titled screen last had, or picks a default, and then announces the
 * screen. Between changes it rescans every quarter second, hands the focus to a newly shown group
 * that wants it, and runs the neighbouring subsystems' ticks. The control hovered for the
 * show-focus option is tracked beside the model.
 */
#include "mod/screens/navigation/navigator.h"

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/model/window_walker.h"

namespace {

// The game builds a new screen over several ticks: nothing is read in the quiet
// time, and an empty screen is waited for until the settle deadline.
constexpr uint64_t kQuietMs = 350;
// Until this much time has passed since the change, an empty screen is waited for. Example: a tick
// at 400 ms that finds no groups returns and waits; a tick at 1600 ms settles the screen even
// though it is empty.
constexpr uint64_t kSettleByMs = 1500;
// The elapsed time must exceed this for a rescan, so a tick exactly 250 ms after the last rescan
// does not rescan.
constexpr uint64_t kRescanMs = 250;
// After a live panel is opened on settling, newly shown groups cannot take the focus for this
// long.
constexpr uint64_t kLivePanelHoldOffMs = 1000;
// An answer set by AnswerNextPieMenu is used only by a pie menu that settles within this time.
constexpr uint64_t kPieAnswerMs = 3000;

// Replaced whole by ResetUiState, so every field returns to its default value together.
ScreenModel g_model;
// Outside the model: a reset must not forget which control the game shows hovered.
uint32_t g_hovered_window = 0;

// Text items are labels: the default focus and FirstFocusable skip them.
bool IsLabel(const ScreenItem& item) { return item.kind == kItemText; }

bool HasNonLabel(const ScreenGroup& group) {
  for (const ScreenItem& item : group.items)
    if (!IsLabel(item)) return true;
  return false;
}

// Returns 0 when every item is a label, so the focus can still land on a label.
int32_t FirstFocusable(const ScreenGroup& group) {
  for (size_t i = 0; i < group.items.size(); ++i)
    if (!IsLabel(group.items[i])) return static_cast<int32_t>(i);
  return 0;
}

// Kinds built by the model itself rather than read from a game control: they are never hovered and
// never sent a mouse exit.
bool IsOwnItemKind(int32_t kind) { return kind == kItemLotThingCategory || kind == kItemLotThing || kind == kItemHelpEntry; }

// Narrowed to int32_t so it compares with the signature stored in SavedFocus.
int32_t SignatureOf(uint32_t screen) { return static_cast<int32_t>(ScreenSignature(screen)); }

// The hover is ended only on a control the model still shows; a gone window may be freed.
bool ModelHoldsHoverable(uint32_t window) {
  for (const ScreenGroup& group : g_model.groups)
    for (const ScreenItem& item : group.items)
      if (item.window == window && !IsOwnItemKind(item.kind)) return true;
  return false;
}

// Runs when the screen comes back from a pie menu with its focus restored. It logs the screen, and
// if a pie entry was chosen it speaks the last item of each non-empty action-queue group as the
// queued action. The chosen flag is cleared so the line is spoken once.
void AnnouncePieClosed() {
  g_model.pie.just_closed = false;
  DumpScreen();
  if (!g_model.pie.chosen) return;
  g_model.pie.chosen = false;
  for (const ScreenGroup& group : g_model.groups) {
    if (group.key != kGroupActionQueue || group.items.empty()) continue;
    SayAndRecord(FormatString(ModText(kMsgQueued), SelectedSimEntryText(group.items.back().label)));
  }
}

}  // namespace

ScreenModel& Navigator() { return g_model; }
uint32_t HoveredWindow() { return g_hovered_window; }

void ForgetHoveredWindow() { g_hovered_window = 0; }

// The hovered window is kept on purpose, so the next MoveCursorToFocus can still send the old
// control its mouse exit.
void ResetUiState() {
  ScreenNeighbours& n = Neighbours();
  g_model = ScreenModel{};
  n.reset_game_speed_watch();
  n.reset_placement();
  n.reset_build_cursor();
  n.reset_map();
  n.reset_room_cue();
  n.reset_house_report();
  n.reset_camera_follow();
  n.reset_tutorial_watch();
  n.reset_narrator();
  ClearReviewLists();
}

// The console and narrator ticks run even while a screen change is pending. Everything after the
// pending check waits until the screen has settled. Example: a change at t and a tick at t+360
// gives since = 360, which is at least 350, so the screen settles with waiting allowed because 360
// < 1500.
void TickUi() {
  ScreenNeighbours& n = Neighbours();
  n.cheat_console_tick();
  n.narrator_tick();
  DetectScreenChange();
  const uint64_t now = NowMs();
  if (g_model.change_pending) {
    const uint64_t since = now - g_model.change_time;
    if (since < kQuietMs) return;
    SettleNewScreen(since < kSettleByMs);
    return;
  }
  if (now - g_model.last_rescan > kRescanMs) RescanScreen();
  // A lot search ends as soon as the top window is no longer the live view.
  if (n.is_lot_search_active() && !IsLiveView()) n.end_lot_search();
  n.product_filter_tick();
  Neighbours().follow_up_press();
  // A hovered window of 0 with the option on means ForgetHoveredWindow ran, so the focused control
  // is hovered again here.
  if (ShowFocusOn() && g_hovered_window == 0) MoveCursorToFocus(FocusedItem());
  n.watch_game_speed(g_model.screen_window);
  n.placement_tick();
  n.build_cursor_tick();
  n.end_map_if_left();
  n.house_report_on_arrival();
  n.camera_tick();
  n.announce_tutorial_step();
  n.text_edit_echo_tick();
}

// For callers that must act on the windows as they are now, such as key handlers. A pending change
// is settled at once, even if the screen is empty, instead of waiting for the quiet time.
void RefreshModel() {
  if (g_model.change_pending)
    SettleNewScreen(false);
  else
    RescanScreen();
}

// Acts only when the top window is non-zero and differs from the model's screen. It marks a pie
// menu as just closed when the old screen was a pie menu and the new one is not. It records when a
// pie menu opened and decides whether the saved focus of the new screen may be restored.
void DetectScreenChange() {
  const uint32_t top = TopWindow();
  if (top == 0 || top == g_model.screen_window) return;
  const uint64_t now = NowMs();
  const bool top_is_pie = Neighbours().is_pie_menu(top);
  g_model.pie.just_closed =
      g_model.screen_window != 0 && Neighbours().is_pie_menu(g_model.screen_window) && !top_is_pie;
  if (top_is_pie) g_model.pie.last_opening = now;
  // A screen without a title keeps no focus: a dialog opened again starts afresh.
  if (g_model.screen_window != 0 && !HasScreenTitle(g_model.screen_window))
    g_model.saved_focus.erase(g_model.screen_window);
  g_model.screen_window = top;
  g_model.change_time = now;
  g_model.change_pending = true;
  ClearDescriptionCaches();
  ClearDetails();
  Neighbours().check_name_cache_neighborhood();
  // A saved focus is used only on a titled screen whose current signature equals the one saved
  // with it.
  const auto saved = g_model.saved_focus.find(top);
  if (saved != g_model.saved_focus.end() && HasScreenTitle(top) && saved->second.signature == SignatureOf(top)) {
    g_model.restore_focus = true;
    g_model.focus_identity = saved->second.identity;
  } else {
    g_model.restore_focus = false;
    g_model.focus_identity = FocusIdentity{};
  }
  // The indexes are cleared but the identity is kept, so the settle can look the item up in the
  // new groups.
  g_model.focused_group = -1;
  g_model.focused_item = -1;
}

void SettleNewScreen(bool wait_if_empty) {
  const uint64_t now = NowMs();
  // The rescan below re-focuses when it cannot find the item, which overwrites focus_identity. The
  // copy lets a screen that is still empty keep the identity it is waiting for.
  const FocusIdentity kept = g_model.focus_identity;
  RescanScreen();
  if (g_model.groups.empty() && wait_if_empty) {
    g_model.focus_identity = kept;
    return;
  }
  g_model.change_pending = false;
  // Restoring is dropped when nothing was saved, or when the rescan could not keep the saved item
  // and moved the focus elsewhere.
  if (g_model.restore_focus && (kept.window == 0 || g_model.focus_identity != kept)) g_model.restore_focus = false;
  int32_t group = -1;
  int32_t item = -1;
  if (g_model.focus_identity.window == 0 || !FindItemByIdentity(g_model.focus_identity, group, item)) FocusDefault();
  // The groups present at settling count as seen, so later rescans do not hand the focus to them
  // as new groups.
  RememberGroupKeys();
  PieState& pie = g_model.pie;
  // On returning from a pie menu to the restored screen, only the pie's outcome is spoken, not the
  // whole screen.
  if (pie.just_closed && g_model.restore_focus) {
    AnnouncePieClosed();
    return;
  }
  // Clearing pending_answer to -1 first means an answer is used by one pie menu only. The menu
  // then closes without its entries being announced.
  if (Neighbours().is_pie_menu(g_model.screen_window) && pie.pending_answer >= 0 && now < pie.answer_deadline) {
    const int32_t index = pie.pending_answer;
    pie.pending_answer = -1;
    LogLine("pie menu: answered with entry %d", index);
    Neighbours().choose_pie_entry(g_model.screen_window, index);
    return;
  }
  // Skipped when the focus was restored, so returning to a screen does not reopen a panel over it.
  if (!g_model.restore_focus && OpenLivePanel(g_model.screen_window)) {
    // The panel's groups arrive over the next ticks; they must not pull the focus away.
    g_model.hold_off_until = now + kLivePanelHoldOffMs;
    RescanScreen();
    FocusDefault();
  }
  Neighbours().announce_screen();
}

// Rebuilds the groups from the window tree and then places the focus. A group whose key was not
// present at the last remembered set, and that wants focus, takes the focus and is announced.
// During the hold-off the keys are still recorded, so a group that appears then never counts as
// new later.
void RescanScreen() {
  const uint64_t now = NowMs();
  g_model.last_rescan = now;
  {
    ScreenModel built = CollectWindowItems(g_model.screen_window);
    g_model.groups = std::move(built.groups);
    g_model.takes_typing = built.takes_typing;
  }
  if (!g_model.change_pending) {
    if (now >= g_model.hold_off_until) {
      int32_t picked = -1;
      for (size_t g = 0; g < g_model.groups.size() && picked < 0; ++g) {
        const ScreenGroup& group = g_model.groups[g];
        if (g_model.group_keys_seen.count(static_cast<int32_t>(group.key)) == 0 && GroupWantsFocus(group))
          picked = static_cast<int32_t>(g);
      }
      RememberGroupKeys();
      if (picked >= 0) {
        FocusItem(picked, FirstFocusable(g_model.groups[static_cast<size_t>(picked)]));
        Neighbours().announce_focus(true);
        return;
      }
    } else {
      RememberGroupKeys();
    }
  }
  int32_t group = -1;
  int32_t item = -1;
  // The same item is still present, possibly at new positions, so only the indexes follow it.
  if (g_model.focus_identity.window != 0 && FindItemByIdentity(g_model.focus_identity, group, item)) {
    g_model.focused_group = group;
    g_model.focused_item = item;
    return;
  }
  // The item is gone. The focus stays in the same group with the item index clamped to its range.
  // Example: item 5 in a group that now has 3 items gives last = 2, so item 2 is focused. If the
  // group itself is gone, the default focus is used.
  const bool lost = g_model.focus_identity.window != 0;
  const int32_t fg = g_model.focused_group;
  if (fg >= 0 && static_cast<size_t>(fg) < g_model.groups.size() && !g_model.groups[static_cast<size_t>(fg)].items.empty()) {
    const int32_t last = static_cast<int32_t>(g_model.groups[static_cast<size_t>(fg)].items.size()) - 1;
    const int32_t i = g_model.focused_item < 0 ? 0 : (g_model.focused_item > last ? last : g_model.focused_item);
    FocusItem(fg, i);
  } else {
    FocusDefault();
  }
  // Announced only when a real focus was lost, the screen has settled, a new item exists, and no
  // product filter turn has been recorded.
  if (lost && !g_model.change_pending && g_model.focus_identity.window != 0 && g_model.product_filter.turned_at == 0)
    Neighbours().announce_focus(true);
}

// Besides setting the indexes, this tells the matching neighbour about pie entries, lot things and
// text fields, moves the hover to the item, and saves the focus of a titled screen together with
// its signature for a later return.
void FocusItem(int32_t group, int32_t item) {
  g_model.focused_group = group;
  g_model.focused_item = item;
  const ScreenItem* focused = FocusedItem();
  if (focused != nullptr) {
    g_model.focus_identity = FocusIdentity{focused->window, focused->kind, focused->index};
    ScreenNeighbours& n = Neighbours();
    switch (focused->kind) {
      case kItemPieEntry: n.highlight_pie_entry(focused->window, focused->index); break;
      case kItemLotThing: n.set_current_lot_object(focused->index); break;
      case kItemTextField: n.give_text_field_input(focused->window); break;
      default: break;
    }
  } else {
    g_model.focus_identity = FocusIdentity{};
  }
  MoveCursorToFocus(focused);
  const uint32_t screen = g_model.screen_window;
  if (screen != 0 && HasScreenTitle(screen)) g_model.saved_focus[screen] = SavedFocus{g_model.focus_identity, SignatureOf(screen)};
}

// The pointer points into groups and is invalid after the next rescan replaces them.
const ScreenItem* FocusedItem() {
  const int32_t g = g_model.focused_group;
  const int32_t i = g_model.focused_item;
  if (g < 0 || i < 0 || static_cast<size_t>(g) >= g_model.groups.size()) return nullptr;
  const ScreenGroup& group = g_model.groups[static_cast<size_t>(g)];
  if (static_cast<size_t>(i) >= group.items.size()) return nullptr;
  return &group.items[static_cast<size_t>(i)];
}

// All three of window, kind and index must match. The first match in group order wins.
bool FindItemByIdentity(const FocusIdentity& identity, int32_t& group, int32_t& item) {
  for (size_t g = 0; g < g_model.groups.size(); ++g) {
    const std::vector<ScreenItem>& items = g_model.groups[g].items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].window == identity.window && items[i].kind == identity.kind && items[i].index == identity.index) {
        group = static_cast<int32_t>(g);
        item = static_cast<int32_t>(i);
        return true;
      }
    }
  }
  return false;
}

// Pass 1 prefers a family-list group. Pass 2 takes any group except the action queue and the mod's
// help. Pass 3 takes any group. Only groups with at least one non-label item qualify. If none
// qualifies, item 0 of group 0 gets the focus, even if it is a label; with no groups, the focus is
// cleared.
void FocusDefault() {
  for (int pass = 1; pass <= 3; ++pass) {
    for (size_t g = 0; g < g_model.groups.size(); ++g) {
      const ScreenGroup& group = g_model.groups[g];
      if (!HasNonLabel(group)) continue;
      const bool passes = pass == 1   ? IsFamilyListGroup(group)
                          : pass == 2 ? !IsActionQueueGroup(group) && group.key != kGroupModHelp
                                      : true;
      if (passes) {
        FocusItem(static_cast<int32_t>(g), FirstFocusable(group));
        return;
      }
    }
  }
  if (g_model.groups.empty())
    FocusItem(-1, -1);
  else
    FocusItem(0, 0);
}

// Replaces the whole set, so a key that disappears and comes back counts as new again.
void RememberGroupKeys() {
  g_model.group_keys_seen.clear();
  for (const ScreenGroup& group : g_model.groups) g_model.group_keys_seen.insert(static_cast<int32_t>(group.key));
}

// Logs the screen and its groups, and every plain control that has no label together with its
// position.
void DumpScreen() {
  LogLine("screen: %s 0x%08x, %d groups%s", ClassNameOf(g_model.screen_window).c_str(), g_model.screen_window,
          static_cast<int>(g_model.groups.size()), g_model.restore_focus ? " (returning)" : "");
  for (const ScreenGroup& group : g_model.groups) {
    LogLine("  group %s, %d items", GroupName(group).c_str(), static_cast<int>(group.items.size()));
    for (const ScreenItem& item : group.items)
      if (item.kind == kItemPlainControl && item.label.empty())
        LogLine("    unlabeled %s at %d,%d", ClassNameOf(item.window).c_str(), item.left, item.top);
  }
}

bool ScreenTakesTyping() { return g_model.takes_typing; }

bool IsLiveView() { return IsA(TopWindow(), "cDDDSimsView"); }

// The system pointer is moved to the game's centre for a lot thing only in live view, and only
// with no move tool, build cursor or build panel active. The hover then moves from the old control
// to the new target, with 0 meaning none. The old control gets its mouse exit only if the model
// still lists it.
void MoveCursorToFocus(const ScreenItem* item) {
  const bool on = ShowFocusOn();
  ScreenNeighbours& n = Neighbours();
  if (on && item != nullptr && item->kind == kItemLotThing && !n.is_move_tool_active() && IsLiveView() &&
      !n.build_cursor_active() && !Neighbours().is_build_panel_shown(g_model.screen_window))
    PointerToGameCentre();
  // Pie entries and the mod's own lot and help items have no control to hover.
  const uint32_t target =
      on && item != nullptr && item->kind != kItemPieEntry && !IsOwnItemKind(item->kind) ? item->window : 0;
  if (target == g_hovered_window) return;
  if (g_hovered_window != 0 && ModelHoldsHoverable(g_hovered_window)) SendMouseExit(g_hovered_window);
  g_hovered_window = target;
  // A hidden target is remembered as hovered but is not hovered, so it is not retried on every
  // tick.
  if (target != 0 && WindowVisible(target)) HoverWindow(target);
}

void ToggleShowFocus() {
  const int32_t now_on = ToggleSetting(SettingKey::kShowFocus);
  MoveCursorToFocus(FocusedItem());
  Speak(ModText(now_on != 0 ? kMsgFocusShownScreen : kMsgFocusNoLongerShown), false);
}

// The answer is consumed by SettleNewScreen for the next pie menu that settles within
// kPieAnswerMs.
void AnswerNextPieMenu(int32_t index) {
  g_model.pie.pending_answer = index;
  g_model.pie.answer_deadline = NowMs() + kPieAnswerMs;
}

bool PieMenuOpenedSince(uint64_t tick) { return g_model.pie.last_opening >= tick; }

// Half the width and height, measured from the client origin. Example: {0, 0, 801, 601} gives 400,
// 300 because the division truncates.
WindowPoint ClientCentre(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  WindowPoint centre;
  centre.x = static_cast<int32_t>((static_cast<int64_t>(right) - left) / 2);
  centre.y = static_cast<int32_t>((static_cast<int64_t>(bottom) - top) / 2);
  return centre;
}
