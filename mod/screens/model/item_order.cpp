/*
 * Cleans up and orders the items of one group, working on records alone. ArrangeGroup fixes the
 * order of the steps: duplicate plain captions go, text fields and sliders take a caption at their
 * left, check boxes take one at their right, a text between two bare buttons becomes a stepper,
 * and the items are then ordered by index, by kind or in rows. Each caption step repeats until a
 * pass changes nothing and removes every caption it uses, so later steps see fewer items. The only
 * game read, whether a lot is in use, comes in as a function pointer.
 */
#include "mod/screens/model/item_order.h"

#include <algorithm>
#include <iterator>

namespace {

// Distances in the rectangles' own units; the tests pin each boundary, for example a slider
// caption may end 8 past the slider's left but not 9.
constexpr int64_t kBesideSlack = 4;
constexpr int64_t kCaptionReachRight = 8;
constexpr int64_t kCheckCaptionBefore = 4;
constexpr int64_t kCheckCaptionAfter = 24;
constexpr int64_t kStepperButtonSpan = 120;
constexpr int64_t kStepperButtonOverlap = 4;
constexpr int64_t kStepperCaptionAbove = 30;
constexpr int64_t kStepperCaptionBelow = 6;
constexpr int64_t kMinRowTolerance = 4;
constexpr int64_t kNarrowWidth = 12;
constexpr int64_t kTallHeight = 40;

int64_t Left(const ScreenItem& i) { return i.left; }
int64_t Top(const ScreenItem& i) { return i.top; }
int64_t Right(const ScreenItem& i) { return i.right; }
int64_t Bottom(const ScreenItem& i) { return i.bottom; }

// The item's centre lies within the other's top - 4 .. bottom + 4.
bool BesideVertically(const ScreenItem& item, const ScreenItem& other) {
  const int64_t centre = ItemCentre(item);
  return centre >= Top(other) - kBesideSlack && centre <= Bottom(other) + kBesideSlack;
}

bool SameRect(const ScreenItem& a, const ScreenItem& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsUnlabelledPlain(const ScreenItem& i) { return i.kind == kItemPlainControl && i.label.empty(); }

void EraseAt(std::vector<ScreenItem>& items, size_t at) { items.erase(items.begin() + static_cast<ptrdiff_t>(at)); }

// Returned by the caption searches when no item fits.
constexpr size_t kNone = static_cast<size_t>(-1);

// Takes the first fit in list order, not the nearest: a labelled text, or for a slider also a
// labelled plain control, ending at most 8 past the control's left and with its centre beside the
// control.
size_t LeftCaptionFor(const std::vector<ScreenItem>& items, const ScreenItem& control) {
  for (size_t c = 0; c < items.size(); ++c) {
    const ScreenItem& cap = items[c];
    if (cap.label.empty()) continue;
    const bool kind_ok = cap.kind == kItemText || (control.kind == kItemSlider && cap.kind == kItemPlainControl);
    if (!kind_ok) continue;
    if (Right(cap) > Left(control) + kCaptionReachRight) continue;
    if (BesideVertically(cap, control)) return c;
  }
  return kNone;
}

// A check box caption must be a labelled plain control starting from 4 before to 24 after the
// box's right edge, with its centre inside top..bottom and no slack; for a box ending at 120,
// starts 116..144 qualify.
size_t RightCaptionFor(const std::vector<ScreenItem>& items, const ScreenItem& check) {
  for (size_t c = 0; c < items.size(); ++c) {
    const ScreenItem& cap = items[c];
    if (cap.kind != kItemPlainControl || cap.label.empty()) continue;
    if (Left(cap) < Right(check) - kCheckCaptionBefore || Left(cap) > Right(check) + kCheckCaptionAfter) continue;
    const int64_t centre = ItemCentre(cap);
    if (centre >= Top(check) && centre <= Bottom(check)) return c;
  }
  return kNone;
}

template <typename Pred>
void StablePartitionItems(std::vector<ScreenItem>& items, Pred first) {
  std::stable_partition(items.begin(), items.end(), first);
}

// These group numbers are ordered by item index instead of by position.
bool OrderedByIndex(uint32_t key) {
  return key == kGroupLotButtons || key == kGroupStatus || key == kGroupSimPanels || key == kGroupHouse ||
         key == kGroupAppearance;
}

}  // namespace

// Division truncates, so an item spanning 50..71 centres at 60; summing two int32 edges in 64 bits
// cannot overflow.
int64_t ItemCentre(const ScreenItem& item) { return (Top(item) + Bottom(item)) / 2; }

bool IsNarrowTallControl(const ScreenItem& item) {
  return item.kind == kItemPlainControl && Right(item) - Left(item) <= kNarrowWidth &&
         Bottom(item) - Top(item) >= kTallHeight;
}

// Only a labelled plain control with the same label and rectangle as one already kept is dropped,
// so the first copy stays; other kinds and empty labels are always kept.
void DropDuplicateItems(ScreenGroup& group) {
  std::vector<ScreenItem> kept;
  kept.reserve(group.items.size());
  for (ScreenItem& item : group.items) {
    const bool duplicate =
        item.kind == kItemPlainControl && !item.label.empty() &&
        std::any_of(kept.begin(), kept.end(), [&](const ScreenItem& k) {
          return k.kind == kItemPlainControl && k.label == item.label && SameRect(k, item);
        });
    if (!duplicate) kept.push_back(std::move(item));
  }
  group.items = std::move(kept);
}

// Each round gives one control its caption and removes that caption, so the
// rounds end; the control stays, so the group never empties.
void AttachLabelsLeft(ScreenGroup& group) {
  std::vector<ScreenItem>& items = group.items;
  // The scan restarts after each attach because EraseAt shifts the indices, and i may no longer
  // point at the control.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < items.size(); ++i) {
      if ((items[i].kind != kItemTextField && items[i].kind != kItemSlider) || !items[i].label.empty()) continue;
      const size_t c = LeftCaptionFor(items, items[i]);
      if (c == kNone) continue;
      items[i].label = items[c].label;
      EraseAt(items, c);
      changed = true;
      break;
    }
  }
}

// The same pattern as AttachLabelsLeft, for check boxes with an empty label and a caption found by
// RightCaptionFor.
void AttachLabelsRight(ScreenGroup& group) {
  std::vector<ScreenItem>& items = group.items;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind != kItemCheckBox || !items[i].label.empty()) continue;
      const size_t c = RightCaptionFor(items, items[i]);
      if (c == kNone) continue;
      items[i].label = items[c].label;
      EraseAt(items, c);
      changed = true;
      break;
    }
  }
}

// Every merge turns one value label into a stepper and removes at least its two
// buttons (never the stepper itself), so the repetitions end.
void MakeSteppers(ScreenGroup& group) {
  std::vector<ScreenItem>& items = group.items;
  for (bool merged = true; merged;) {
    merged = false;
    // Stopping after one merge matters: the vector is rebuilt, so v and the other positions no
    // longer hold.
    for (size_t v = 0; v < items.size() && !merged; ++v) {
      if (items[v].kind != kItemText) continue;
      const ScreenItem& value = items[v];
      size_t m = kNone;
      size_t p = kNone;
      for (size_t i = 0; i < items.size(); ++i) {
        if (i == v || !IsUnlabelledPlain(items[i]) || !BesideVertically(items[i], value)) continue;
        // The first bare button beside the value whose right lies from 120 left of the value's
        // left to 4 inside it is the minus; for a value starting at 100, rights -20..104 qualify.
        if (m == kNone && Right(items[i]) >= Left(value) - kStepperButtonSpan &&
            Right(items[i]) <= Left(value) + kStepperButtonOverlap)
          m = i;
      }
      for (size_t i = 0; i < items.size(); ++i) {
        // One button cannot be both ends of a stepper (only a damaged rectangle lets it).
        if (i == v || i == m || !IsUnlabelledPlain(items[i]) || !BesideVertically(items[i], value)) continue;
        // Likewise the plus is the first other bare button whose left lies from 4 inside the
        // value's right to 120 past it.
        if (p == kNone && Left(items[i]) >= Right(value) - kStepperButtonOverlap &&
            Left(items[i]) <= Right(value) + kStepperButtonSpan)
          p = i;
      }
      if (m == kNone || p == kNone) continue;
      // The windows and the span are copied now, because m and p are positions in the vector about
      // to be rebuilt.
      const uint32_t minus = items[m].window;
      const uint32_t plus = items[p].window;
      const int64_t span_left = Left(items[m]);
      const int64_t span_right = Right(items[p]);
      ScreenItem& stepper = items[v];
      stepper.kind = kItemStepper;
      stepper.aux1 = minus;
      stepper.aux2 = plus;
      // The value's own text is dropped; the stepper only gets a label from a caption found above
      // it and otherwise stays empty.
      stepper.label.clear();
      size_t c = kNone;
      for (size_t i = 0; i < items.size(); ++i) {
        const ScreenItem& cap = items[i];
        if (i == v || (cap.kind != kItemPlainControl && cap.kind != kItemText) || cap.label.empty()) continue;
        // The caption's bottom must lie from 30 above the stepper's top to 6 below it, and it must
        // overlap the span from the minus's left to the plus's right.
        if (Bottom(cap) < Top(stepper) - kStepperCaptionAbove || Bottom(cap) > Top(stepper) + kStepperCaptionBelow)
          continue;
        if (Right(cap) >= span_left && Left(cap) <= span_right) {
          c = i;
          break;
        }
      }
      const uint32_t caption = c == kNone ? 0 : items[c].window;
      if (c != kNone) stepper.label = items[c].label;
      std::vector<ScreenItem> kept;
      kept.reserve(items.size());
      for (size_t i = 0; i < items.size(); ++i) {
        const uint32_t w = items[i].window;
        // Besides the positions m, p and c, any other item sharing the minus, plus or caption
        // window goes too, while v itself always stays.
        const bool gone = i != v && (i == m || i == p || i == c || w == minus || w == plus ||
                                     (c != kNone && w == caption));
        if (!gone) kept.push_back(std::move(items[i]));
      }
      items = std::move(kept);
      merged = true;
    }
  }
}

void OrderInRows(ScreenGroup& group) {
  std::vector<ScreenItem>& items = group.items;
  std::stable_sort(items.begin(), items.end(),
                   [](const ScreenItem& a, const ScreenItem& b) { return ItemCentre(a) < ItemCentre(b); });
  size_t i = 0;
  while (i < items.size()) {
    const int64_t centre = ItemCentre(items[i]);
    // Half the first item's height, at least 4, decides which following centres join its row; an
    // item 10 high centred at 100 takes centres up to 105, and the row is then ordered left to
    // right.
    const int64_t tolerance = std::max<int64_t>((Bottom(items[i]) - Top(items[i])) / 2, kMinRowTolerance);
    size_t end = i + 1;
    while (end < items.size() && ItemCentre(items[end]) - centre <= tolerance) ++end;
    std::stable_sort(items.begin() + static_cast<ptrdiff_t>(i), items.begin() + static_cast<ptrdiff_t>(end),
                     [](const ScreenItem& a, const ScreenItem& b) { return a.left < b.left; });
    i = end;
  }
}

// First by index, by jobs before skills, or in rows; then stable partitions move lots in use to
// the front, mood labels to the front of that, and narrow tall controls to the back, each keeping
// the earlier order within its parts.
void OrderGroupItems(ScreenGroup& group, LotInUseTest lot_in_use) {
  std::vector<ScreenItem>& items = group.items;
  const auto by_index = [](const ScreenItem& a, const ScreenItem& b) { return a.index < b.index; };
  if (OrderedByIndex(group.key)) {
    std::stable_sort(items.begin(), items.end(), by_index);
  } else if (group.key == kGroupJob) {
    std::stable_sort(items.begin(), items.end(), by_index);
    StablePartitionItems(items, [](const ScreenItem& i) { return i.kind != kItemSkillEntry; });
  } else {
    OrderInRows(group);
  }
  // The test gets the first item's window for every item and each item's index as the lot id.
  if (group.key == kGroupLotButtons && lot_in_use != nullptr && !items.empty()) {
    const uint32_t first = items.front().window;
    StablePartitionItems(items, [&](const ScreenItem& i) { return lot_in_use(first, i.index); });
  }
  StablePartitionItems(items, [](const ScreenItem& i) { return i.kind == kItemMoodLabel; });
  StablePartitionItems(items, [](const ScreenItem& i) { return !IsNarrowTallControl(i); });
}

// The steps run in this order and each sees what the previous ones left, so a caption already
// taken by a field or check box is gone before steppers look for one.
void ArrangeGroup(ScreenGroup& group, LotInUseTest lot_in_use) {
  DropDuplicateItems(group);
  AttachLabelsLeft(group);
  AttachLabelsRight(group);
  MakeSteppers(group);
  OrderGroupItems(group, lot_in_use);
}
