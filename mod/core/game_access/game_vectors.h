// Walks over the game's vectors and arrays, read a page at a time.
//
// A walk copies the part of a page that the vector covers with one guarded copy,
// the first time an entry on that page is asked for, and answers the page's
// entries from that copy. A page that cannot be read costs that one fault and its
// entries read as unreadable without a guarded read each: a damaged vector of
// 20,000 pointers on unmapped memory costs 20 faults instead of 20,000, which under
// Wine is the difference between a frozen game and a tick. An entry that straddles
// two pages reads when both pages read, as one guarded read of it would.
//
// Walks go forward: asking for an entry on an earlier page copies that page again.
// Nothing here logs.
#pragma once

#include <cstdint>

constexpr uint32_t kGamePageBytes = 4096;
// Larger records are read by the caller field by field.
constexpr uint32_t kMaxGameRecordBytes = 256;

struct GameVectorWalk {
  uint32_t begin = 0;
  uint32_t count = 0;         // records; 0 for a record size out of range
  uint32_t record_bytes = 0;
  uint64_t page = ~0ull;      // the page held in `bytes` (its first address); none yet
  bool page_readable = false;
  // The page's copy at the page's own offsets; only the part the vector covers.
  uint8_t bytes[kGamePageBytes];
  // A record that straddles two pages, joined from both.
  uint8_t joined[kMaxGameRecordBytes];
};

// count records of record_bytes (1 to kMaxGameRecordBytes) each from begin.
void StartGameRecordWalk(GameVectorWalk& walk, uint32_t begin, uint32_t count, uint32_t record_bytes);
// A vector of count 32-bit pointers from begin.
void StartGamePointerWalk(GameVectorWalk& walk, uint32_t begin, uint32_t count);

// The bytes of record `index`, valid until the walk's next call; null when any of
// them cannot be read, the record runs past 4 GiB, or index is not below the count.
const uint8_t* GameRecordAt(GameVectorWalk& walk, uint32_t index);
// Entry `index` of a pointer walk; 0 (null) when it cannot be read.
uint32_t GamePointerAt(GameVectorWalk& walk, uint32_t index);
