/*
 * Moves through the catalogue's product pages: it finds a group's page arrows, clicks one and,
 * shortly after, focuses and speaks the first or last product of the new page. A room filter
 * chosen from CatalogRoomFilter limits stepping to products whose room flags match, and a page
 * with no match makes the walk turn further pages, at most kMaxFilterTurns in a row. The pending
 * turn lives in the navigator model's product_filter: TurnPage writes it, and ProductFilterTick,
 * which must run every tick, consumes it.
 */
#include "mod/screens/live/page_turns.h"

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/catalog_product.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/model/item_order.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"

// Row 0 has mask 0 and means no filter; the masks of the other rows are ANDed with a product's
// room flags, so a Bathroom filter with mask 0x04 matches flags 0x05.
const CatalogRoomFilterRow CatalogRoomFilter[kCatalogRoomFilterCount] = {
    {0, kMsgProductsEveryRoom}, {0x01, kMsgKitchen},    {0x04, kMsgBathroom}, {0x02, kMsgBedroom},
    {0x08, kMsgLivingRoom},     {0x20, kMsgDiningRoom}, {0x80, kMsgStudy},    {0x10, kMsgOutside},
};

namespace {

// The dividing line used when the group holds only page arrows.
constexpr int32_t kMiddleWithoutItems = 512;
// The game refills the list a few ticks after the arrow's press.
constexpr uint64_t kFollowUpMs = 250;
// Keeps a group that appears with the new page from taking the focus.
constexpr uint64_t kTurnHoldOffMs = 1250;
constexpr int32_t kMaxFilterTurns = 40;

// An index into CatalogRoomFilter; 0 is every room.
int32_t g_room_filter = 0;

void Say(const std::string& text) { Speak(text, false); }

std::string FilterName() { return ModText(CatalogRoomFilter[g_room_filter].message_id); }

void SayNoMoreProducts() { Say(FormatString(ModText(kMsgNoMoreProductsWay), FilterName())); }

// The index of the group's first page arrow, or its item count.
int32_t ListEnd(const ScreenGroup& group) {
  for (size_t i = 0; i < group.items.size(); ++i)
    if (IsNarrowTallControl(group.items[i])) return static_cast<int32_t>(i);
  return static_cast<int32_t>(group.items.size());
}

// Only product buttons pass, so with no filter this still steps over text and other items.
bool PassesFilter(const ScreenItem& item) {
  return Neighbours().is_product_button(item.window) && ProductMatchesRoomFilter(item);
}

void AnnouncePage(int32_t direction) {
  const ScreenModel& m = Navigator();
  const ScreenItem* item = FocusedItem();
  std::string line = ModText(direction > 0 ? kMsgNextPage : kMsgPreviousPage);
  if (item != nullptr) {
    SetDetails(DescribeListItem(*item, m.groups[static_cast<size_t>(m.focused_group)], m.focused_item));
    line += ". " + DescribeItem(*item);
  }
  Say(line);
}

int32_t FindGroupByKey(int32_t key) {
  const ScreenModel& m = Navigator();
  for (size_t g = 0; g < m.groups.size(); ++g)
    if (static_cast<int32_t>(m.groups[g].key) == key) return static_cast<int32_t>(g);
  return -1;
}

}  // namespace

int32_t RoomFilterIndex() { return g_room_filter; }

bool RoomFilterOn() { return g_room_filter != 0; }

void SetRoomFilterIndex(int32_t index) {
  // An index out of range falls back to 0, every room.
  g_room_filter = index >= 0 && index < kCatalogRoomFilterCount ? index : 0;
}

// The middle lies halfway between the leftmost left and the rightmost right of the non-arrow
// items. An arrow left of it turns back and one right of it turns forward: items spanning 100 to
// 500 give 300, so an arrow at 520 is next. Only an enabled arrow is returned.
uint32_t FindPageButton(const ScreenGroup& group, int32_t direction) {
  bool any = false;
  int64_t min_left = 0;
  int64_t max_right = 0;
  for (const ScreenItem& item : group.items) {
    if (IsNarrowTallControl(item)) continue;
    if (!any || item.left < min_left) min_left = item.left;
    if (!any || item.right > max_right) max_right = item.right;
    any = true;
  }
  const int64_t middle = any ? (min_left + max_right) / 2 : kMiddleWithoutItems;
  for (const ScreenItem& item : group.items) {
    if (!IsNarrowTallControl(item)) continue;
    if ((item.left > middle) != (direction > 0)) continue;
    if (ControlEnabled(item.window)) return item.window;
  }
  return 0;
}

void TurnPage(const ScreenGroup& group, uint32_t arrow, int32_t direction, bool by_room_filter) {
  LogLine("page turn %s%s", direction > 0 ? "next" : "previous", by_room_filter ? " (room filter)" : "");
  ScreenModel& m = Navigator();
  const ScreenItem* focused = FocusedItem();
  const uint64_t now = NowMs();
  ProductFilterWalk& walk = m.product_filter;
  walk.group_key = static_cast<int32_t>(group.key);
  walk.direction = direction > 0 ? 1 : -1;
  // The focused item's kind is kept, so the new page's first or last item of that kind is chosen
  // first.
  walk.item_kind = focused != nullptr ? focused->kind : 0;
  walk.turned_at = now;
  walk.by_room_filter = by_room_filter;
  // The hold-off keeps a group that appears with the new page from taking the focus for 1250 ms.
  m.hold_off_until = now + kTurnHoldOffMs;
  ClickWindow(arrow);
  SendMouseExit(arrow);
}

void ProductFilterTick() {
  ScreenModel& m = Navigator();
  ProductFilterWalk& walk = m.product_filter;
  // Waits 250 ms after the click; turned_at is cleared before any work, so each turn is handled
  // once.
  if (walk.turned_at == 0 || NowMs() - walk.turned_at < kFollowUpMs) return;
  const int32_t direction = walk.direction;
  const int32_t key = walk.group_key;
  walk.turned_at = 0;
  RescanScreen();
  const int32_t g = FindGroupByKey(key);
  if (g < 0) return;
  const ScreenGroup& group = m.groups[static_cast<size_t>(g)];
  int32_t first = -1;
  int32_t last = -1;
  // The first pass takes only items of the remembered kind; if none exist, the second takes any
  // item that is neither an arrow nor text.
  for (int pass = 0; pass < 2 && first < 0; ++pass) {
    for (size_t i = 0; i < group.items.size(); ++i) {
      const ScreenItem& item = group.items[i];
      if (IsNarrowTallControl(item) || item.kind == kItemText) continue;
      if (pass == 0 && item.kind != walk.item_kind) continue;
      if (first < 0) first = static_cast<int32_t>(i);
      last = static_cast<int32_t>(i);
    }
  }
  if (first < 0) return;
  if (!walk.by_room_filter) {
    FocusItem(g, direction > 0 ? first : last);
    AnnouncePage(direction);
    return;
  }
  // Scans forward from first or backward from last; the first item passing the filter is focused,
  // and the turn count starts over.
  for (int32_t i = direction > 0 ? first : last; i >= first && i <= last; i += direction) {
    if (!PassesFilter(group.items[static_cast<size_t>(i)])) continue;
    walk.turns = 0;
    FocusItem(g, i);
    AnnouncePage(direction);
    return;
  }
  // No match on this page turns another one in the same direction. turns is raised before the
  // check against 40, so at most 39 turns follow the first one.
  const uint32_t arrow = FindPageButton(group, direction);
  if (arrow != 0) {
    ++walk.turns;
    if (walk.turns < kMaxFilterTurns) {
      FocusItem(g, first);
      TurnPage(group, arrow, direction, true);
      return;
    }
  }
  walk.turns = 0;
  // When the walk ends, the focus rests on the far end in the walking direction and the
  // no-more-products line is said.
  FocusItem(g, direction > 0 ? last : first);
  SayNoMoreProducts();
}

void CycleCatalogRoomFilter() {
  // Wraps to 0 after the last row: with 8 rows, index 7 goes back to 0, every room.
  g_room_filter = (g_room_filter + 1) % kCatalogRoomFilterCount;
  if (g_room_filter == 0)
    Say(ModText(kMsgProductsEveryRoom));
  else
    Say(FormatString(ModText(kMsgOnlyProducts), FilterName()));
}

bool ProductMatchesRoomFilter(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  // Unfiltered items, and items that are not product buttons, always match.
  if (g_room_filter == 0 || !n.is_product_button(item.window)) return true;
  CatalogProduct product;
  // A product button that cannot be read never matches.
  if (!n.read_product_button(item.window, product)) return false;
  return (static_cast<uint16_t>(product.room_flags) & CatalogRoomFilter[g_room_filter].room_mask) != 0;
}

void FilteredProductStep(int32_t delta) {
  ScreenModel& m = Navigator();
  if (FocusedItem() == nullptr) return;
  const int32_t g = m.focused_group;
  const ScreenGroup& group = m.groups[static_cast<size_t>(g)];
  const int32_t step = delta > 0 ? 1 : -1;
  // Stepping stops before the first page arrow, so an arrow is never focused this way.
  const int32_t list_end = ListEnd(group);
  for (int32_t i = m.focused_item + step; i >= 0 && i < list_end; i += step) {
    if (!PassesFilter(group.items[static_cast<size_t>(i)])) continue;
    FocusItem(g, i);
    AnnounceFocus(false);
    return;
  }
  const uint32_t arrow = FindPageButton(group, step);
  if (arrow == 0) {
    SayNoMoreProducts();
    return;
  }
  // The count starts at 0, so each new walk gets its full allowance of turns.
  m.product_filter.turns = 0;
  TurnPage(group, arrow, step, true);
}
