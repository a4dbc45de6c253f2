/*
 * Runs a type-to-find search over the current lot's things. StartLotSearch checks the view and
 * saves the focus, the things selection and the current kind into the file-wide g_search. Typed
 * characters, with double-byte pairs of the game's code page joined, grow the UTF-8 text, and each
 * change reruns the search. A search with matches switches the things group to its results
 * selection and focuses the first match. Stepping, jumping and opening need results shown first.
 * Cancelling, or backspacing down to empty, restores the saved selection, kind and focus, while
 * opening a result ends typing and leaves the results shown.
 */
#include "mod/screens/live/lot_search.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// The selection value of the things group that shows the search's matches.
constexpr int32_t kSearchResultsSelection = 1000;
// Codes below 32 or above 255 are not taken as text, and they also drop any pending lead byte.
constexpr uint32_t kFirstPrintable = 32;
constexpr uint32_t kLastByte = 255;

LotSearchState g_search;

void Say(const std::string& text) { Speak(text, false); }

// UTF-8 continuation bytes have 10 in their top two bits.
bool IsContinuationByte(char c) { return (static_cast<uint8_t>(c) & 0xC0u) == 0x80u; }

// The first group of lot things (key 13) that has items; -1 for none.
int32_t FirstThingsGroup() {
  const ScreenModel& m = Navigator();
  for (size_t g = 0; g < m.groups.size(); ++g)
    if (m.groups[g].key == kGroupThingsByKind && !m.groups[g].items.empty()) return static_cast<int32_t>(g);
  return -1;
}

bool RequireMatches() {
  if (g_search.results_shown) return true;
  Say(ModText(kMsgTypePartNameFirst));
  return false;
}

}  // namespace

const LotSearchState& LotSearch() { return g_search; }

void ResetLotSearch() { g_search = LotSearchState{}; }

void StartLotSearch() {
  ScreenNeighbours& n = Neighbours();
  if (!IsA(TopWindow(), "cDDDSimsView") || n.find_object_module() == 0) {
    Say(ModText(kMsgNotLot));
    return;
  }
  if (n.is_placing_object() || n.build_cursor_active()) {
    Say(ModText(kMsgFinishPlacingFirstEscape));
    return;
  }
  // A second start while a search runs keeps the text and saved state and only repeats the prompt.
  if (!g_search.active) {
    RefreshModel();
    g_search = LotSearchState{};
    g_search.active = true;
    g_search.saved_focus = Navigator().focus_identity;
    g_search.saved_selection = n.group_selection(kGroupThingsByKind);
    g_search.saved_kind = static_cast<int32_t>(n.current_group_kind());
  }
  Say(ModText(kMsgFindThingLot));
}

bool IsLotSearchActive() { return g_search.active; }

void TypeIntoSearch(uint32_t character) {
  if (character < kFirstPrintable || character > kLastByte) {
    g_search.lead_byte = 0;
    return;
  }
  const char byte = static_cast<char>(character);
  std::string piece;
  // A pending lead byte and this byte form one double-byte character, converted together as one
  // piece.
  if (g_search.lead_byte != 0) {
    piece = {static_cast<char>(g_search.lead_byte), byte};
    g_search.lead_byte = 0;
  } else if (IsLeadByte(static_cast<uint8_t>(character))) {
    g_search.lead_byte = static_cast<uint8_t>(character);
    return;
  } else {
    piece = std::string(1, byte);
  }
  // A space typed as the first character is dropped.
  if (piece == " " && g_search.text.empty()) return;
  g_search.text += GameTextToUtf8(piece);
  RunLotSearch();
}

void SearchBackspace() {
  std::string& text = g_search.text;
  if (text.empty()) {
    Say(ModText(kMsgSearchEmpty));
    return;
  }
  // Steps back over continuation bytes to the start of the last character, so one press removes
  // all of a multibyte character, such as both bytes of "é".
  size_t end = text.size() - 1;
  while (end > 0 && IsContinuationByte(text[end])) --end;
  text.erase(end);
  if (!text.empty()) {
    RunLotSearch();
    return;
  }
  // Emptying the text puts the lists back only if results had been shown.
  if (g_search.results_shown) RestoreFocusAfterSearch();
  Say(ModText(kMsgSearchEmpty));
}

void RunLotSearch() {
  ScreenNeighbours& n = Neighbours();
  const int32_t count = n.search_lot_objects(g_search.text);
  // With no matches, any earlier results stay shown and focused.
  if (count <= 0) {
    Say(FormatString(ModText(kMsgNothingMatches), g_search.text));
    return;
  }
  n.set_group_selection(kGroupThingsByKind, kSearchResultsSelection);
  g_search.results_shown = true;
  ScreenModel& m = Navigator();
  // The focus identity is cleared before the rescan, so the focus does not return to the item
  // focused before the search.
  m.focus_identity = FocusIdentity{};
  RescanScreen();
  const int32_t group = FirstThingsGroup();
  if (group >= 0) FocusItem(group, 0);
  const ScreenItem* item = FocusedItem();
  // One match uses its own message; more give the text and the count.
  std::string line = count == 1 ? FormatString(ModText(kMsgNameOneFound), g_search.text)
                                : FormatString(ModText(kMsgFound), g_search.text, count);
  if (item != nullptr) {
    SetDetails(DescribeListItem(*item, m.groups[static_cast<size_t>(m.focused_group)], m.focused_item));
    line += ". " + DescribeItem(*item);
  }
  Say(line);
}

void SearchStep(int32_t delta) {
  if (RequireMatches()) MoveInGroup(delta);
}

void SearchJumpToEnd(bool to_end) {
  if (!RequireMatches()) return;
  RefreshModel();
  const ScreenModel& m = Navigator();
  if (FocusedItem() == nullptr) {
    Say(ModText(kMsgNothingNavigateHere));
    return;
  }
  const int32_t count = static_cast<int32_t>(m.groups[static_cast<size_t>(m.focused_group)].items.size());
  // to_end focuses the last index: five results focus index 4.
  FocusItem(m.focused_group, to_end ? count - 1 : 0);
  AnnounceFocus(false);
}

void OpenSearchResult(bool walk) {
  if (!RequireMatches()) return;
  g_search.active = false;  // the results stay shown
  if (walk)
    Neighbours().walk_to_current_object();
  else
    ActivateFocused();
}

void CancelLotSearch() {
  g_search.active = false;
  if (g_search.results_shown) RestoreFocusAfterSearch();
  Say(ModText(kMsgSearchCancelled));
}

void EndLotSearch() { g_search.active = false; }

void RestoreFocusAfterSearch() {
  ScreenNeighbours& n = Neighbours();
  n.set_group_selection(kGroupThingsByKind, g_search.saved_selection);
  const uint32_t kind = static_cast<uint32_t>(g_search.saved_kind);
  // Setting the saved kind's own selection again makes that kind current.
  n.set_group_selection(kind, n.group_selection(kind));
  n.clear_object_search();
  g_search.results_shown = false;
  Navigator().focus_identity = FocusIdentity{};
  RescanScreen();
  int32_t group = -1;
  int32_t item = -1;
  // The saved focus comes back only if it named a window and that item is still found.
  if (g_search.saved_focus.window != 0 && FindItemByIdentity(g_search.saved_focus, group, item))
    FocusItem(group, item);
}
