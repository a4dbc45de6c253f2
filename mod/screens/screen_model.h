// The navigation model of a screen: its groups (the records the game model's lot
// browser fills too) and the navigator's state around them. Plain records.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mod/game/screen_groups.h"

// The window, kind and index of an item: how a focus is found again after a rebuild.
// A null window means nothing has the focus.
struct FocusIdentity {
  uint32_t window = 0;
  int32_t kind = 0;
  int32_t index = 0;
  bool operator==(const FocusIdentity& o) const { return window == o.window && kind == o.kind && index == o.index; }
  bool operator!=(const FocusIdentity& o) const { return !(*this == o); }
};

// A titled screen's focus when it was left, kept only while its signature matches.
struct SavedFocus {
  FocusIdentity identity;
  int32_t signature = 0;
};

struct PressedLabel {
  uint32_t window = 0;
  std::string text;
};

// The last press of a game control, looked at again once the game has redrawn it.
struct PendingPress {
  uint32_t window = 0;
  int32_t kind = 0;
  int32_t index = 0;
  bool prior_state = false;
  uint64_t tick = 0;
  std::vector<PressedLabel> labels;
  bool panel_open = false;
  bool details_spoken = false;
};

// The catalogue's page turn waiting for its follow-up, and the room filter's walk.
struct ProductFilterWalk {
  int32_t group_key = 0;
  int32_t direction = 0;
  int32_t item_kind = 0;
  uint64_t turned_at = 0;
  bool by_room_filter = false;
  int32_t turns = 0;
};

// The pie-menu bookkeeping: an answer armed for the next menu, its openings and closings.
struct PieState {
  int32_t pending_answer = -1;
  uint64_t answer_deadline = 0;
  uint64_t last_opening = 0;
  bool just_closed = false;
  bool chosen = false;
};

// The navigator's whole state; a collection of the screen fills groups and
// takes_typing only (they lead, so a listing can be built from {groups, flag}).
struct ScreenModel {
  std::vector<ScreenGroup> groups;
  bool takes_typing = false;
  uint32_t screen_window = 0;
  FocusIdentity focus_identity{};
  int32_t focused_group = -1;
  int32_t focused_item = -1;
  std::map<uint32_t, SavedFocus> saved_focus{};
  std::set<int32_t> group_keys_seen{};
  uint64_t change_time = 0;
  uint64_t last_rescan = 0;
  bool change_pending = false;
  bool restore_focus = false;
  PendingPress pending_press{};
  uint64_t hold_off_until = 0;
  ProductFilterWalk product_filter{};
  PieState pie{};
};
