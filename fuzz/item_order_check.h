// One fuzz input for a group's clean-up and order, checked against what must hold
// whatever the items are. Shared by the fuzz target and the native replay of its
// corpus.
//
// Input: byte 0 picks the group key, byte 1 which lot ids are in use; then items
// of 20 bytes each: kind, label, window, index, and four 32-bit coordinates.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "mod/screens/model/item_order.h"

namespace item_order_fuzz {

constexpr size_t kItemBytes = 20;
constexpr uint32_t kKeys[] = {kGroupLotButtons, kGroupStatus, kGroupSimPanels, kGroupJob, kGroupHouse,
                              kGroupAppearance, 0x20000000, kGroupBuildPanel};

inline uint8_t g_in_use_mask = 0;
inline bool InUse(uint32_t, int32_t lot_id) { return ((g_in_use_mask >> (lot_id & 7)) & 1) != 0; }

inline int32_t Load32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return static_cast<int32_t>(v);
}

// Empty when every property holds, else what broke.
inline std::string CheckItemOrder(const uint8_t* data, size_t size) {
  if (size < 2) return {};
  ScreenGroup group;
  group.key = kKeys[data[0] % (sizeof kKeys / sizeof kKeys[0])];
  g_in_use_mask = data[1];
  std::multiset<uint32_t> windows_in;
  for (size_t at = 2; at + kItemBytes <= size && group.items.size() < 64; at += kItemBytes) {
    const uint8_t* p = data + at;
    ScreenItem item;
    item.kind = static_cast<ScreenItemKind>(p[0] % 31);
    static const char* const kLabels[] = {"", "OK", "Volume", "3", "", "Guests"};
    item.label = kLabels[p[1] % 6];
    item.window = 0x10000 + p[2] * 0x100u;
    item.index = static_cast<int8_t>(p[3]);
    item.left = Load32(p + 4);
    item.top = Load32(p + 8);
    item.right = Load32(p + 12);
    item.bottom = Load32(p + 16);
    windows_in.insert(item.window);
    group.items.push_back(item);
  }
  const size_t count_in = group.items.size();
  std::vector<ScreenItem> before = group.items;
  ArrangeGroup(group, &InUse);
  if (count_in > 0 && group.items.empty()) return "the group became empty";
  if (group.items.size() > count_in) return "items appeared";
  bool past_moods = false;
  bool in_arrows = false;
  for (const ScreenItem& i : group.items) {
    if (windows_in.count(i.window) == 0) return "an item with an unknown window";
    if ((i.aux1 != 0 || i.aux2 != 0) && i.kind != kItemStepper) return "stepper buttons on another kind";
    const bool arrow = IsNarrowTallControl(i);
    if (in_arrows && !arrow) return "an item after the page arrows";
    in_arrows = in_arrows || arrow;
    if (!arrow) {
      if (i.kind != kItemMoodLabel) past_moods = true;
      else if (past_moods) return "a mood label after other items";
    }
  }
  // A kind changes only from value label to stepper.
  for (const ScreenItem& i : group.items) {
    if (i.kind != kItemStepper) continue;
    bool from_text = false;
    for (const ScreenItem& b : before)
      if (b.window == i.window && (b.kind == kItemText || b.kind == kItemStepper)) from_text = true;
    if (!from_text) return "a stepper that was no value label";
  }
  return {};
}

}  // namespace item_order_fuzz
