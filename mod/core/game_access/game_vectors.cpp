/*
 * Reads game vectors a record at a time through a one-page cache kept in the walk. GameRecordAt
 * finds the page of a record's first byte, and HoldPage copies the part of that page the vector
 * covers, once. A record that crosses a page edge is joined from two pages. Addresses are computed
 * in 64 bits, so a vector near the top of the 32-bit space cannot wrap around.
 */
#include "mod/core/game_access/game_vectors.h"

#include <algorithm>
#include <cstring>

#include "mod/core/game_access/game_memory.h"

namespace {

constexpr uint64_t kAddressLimit = 1ull << 32;
constexpr uint64_t kPageMask = ~static_cast<uint64_t>(kGamePageBytes - 1);

uint64_t SpanEnd(const GameVectorWalk& walk) {
  return static_cast<uint64_t>(walk.begin) + static_cast<uint64_t>(walk.count) * walk.record_bytes;
}

// Copies the part of the page that the vector covers, once per page and walk. The
// copy stays inside the page, so a fault names this page alone and it is not tried
// again while the walk stays on it.
void HoldPage(GameVectorWalk& walk, uint64_t page) {
  // A page already held is never copied again, readable or not, so an unreadable page costs one
  // fault while the walk stays on it.
  if (walk.page == page) return;
  walk.page = page;
  const uint64_t from = std::max<uint64_t>(page, walk.begin);
  // Example: with begin 0x1010, count 3 and 8-byte records, page 0x1000 copies 0x1010 up to 0x1028
  // into bytes from offset 0x10.
  const uint64_t to = std::min({page + kGamePageBytes, SpanEnd(walk), kAddressLimit});
  walk.page_readable = from < to && SafeRead(static_cast<uint32_t>(from), walk.bytes + (from - page),
                                             static_cast<size_t>(to - from));
}

}  // namespace

void StartGameRecordWalk(GameVectorWalk& walk, uint32_t begin, uint32_t count, uint32_t record_bytes) {
  const bool sized = record_bytes >= 1 && record_bytes <= kMaxGameRecordBytes;
  walk.begin = begin;
  walk.count = sized ? count : 0;
  walk.record_bytes = sized ? record_bytes : 0;
  // ~0 is never a page start, because every held page lies below 4 GiB, so the first request
  // always copies.
  walk.page = ~0ull;
  walk.page_readable = false;
}

void StartGamePointerWalk(GameVectorWalk& walk, uint32_t begin, uint32_t count) {
  StartGameRecordWalk(walk, begin, count, 4);
}

const uint8_t* GameRecordAt(GameVectorWalk& walk, uint32_t index) {
  if (index >= walk.count) return nullptr;
  const uint64_t at = static_cast<uint64_t>(walk.begin) + static_cast<uint64_t>(index) * walk.record_bytes;
  const uint64_t last = at + walk.record_bytes - 1;
  if (last >= kAddressLimit) return nullptr;
  const uint64_t first_page = at & kPageMask;
  HoldPage(walk, first_page);
  if (!walk.page_readable) return nullptr;
  if ((last & kPageMask) == first_page) return walk.bytes + (at - first_page);
  // Example: an 8-byte record at 0x1FFC takes head = 4 bytes from this page and the other 4 from
  // the next.
  const size_t head = static_cast<size_t>(first_page + kGamePageBytes - at);
  std::memcpy(walk.joined, walk.bytes + (at - first_page), head);
  // The head must already be in joined, because this call overwrites bytes with the next page.
  HoldPage(walk, first_page + kGamePageBytes);
  if (!walk.page_readable) return nullptr;
  std::memcpy(walk.joined + head, walk.bytes, walk.record_bytes - head);
  return walk.joined;
}

uint32_t GamePointerAt(GameVectorWalk& walk, uint32_t index) {
  const uint8_t* entry = walk.record_bytes >= 4 ? GameRecordAt(walk, index) : nullptr;
  if (entry == nullptr) return 0;
  uint32_t pointer = 0;
  std::memcpy(&pointer, entry, sizeof pointer);
  return pointer;
}
