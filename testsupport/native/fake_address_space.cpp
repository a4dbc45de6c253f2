#include "native/fake_address_space.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "mod/core/game_access/game_memory.h"

namespace {

// A page's bytes are allocated on its first write, and a mapped span makes its
// pages only when one is touched: a large fake image costs only what a test uses.
struct Page {
  FakeAccess access = FakeAccess::kNone;
  std::vector<uint8_t> bytes;
};
struct Span {
  uint32_t last = 0;  // page number
  FakeAccess access = FakeAccess::kNone;
};

std::map<uint32_t, Page> g_pages;  // page number -> page
std::map<uint32_t, Span> g_spans;  // first page number -> mapped pages not yet made
uint64_t g_accesses = 0;
FakeReadObserver g_read_observer = nullptr;

constexpr uint64_t kPageCount = (1ull << 32) / kFakePageSize;

// The pages of [address, address + size), false for none.
bool PageBounds(uint32_t address, uint32_t size, uint32_t& first, uint32_t& last) {
  if (size == 0) return false;
  first = address / kFakePageSize;
  last = static_cast<uint32_t>(std::min<uint64_t>((static_cast<uint64_t>(address) + size - 1) / kFakePageSize,
                                                  kPageCount - 1));
  return true;
}

// Takes the pages first..last out of the spans, keeping what lies either side.
void CutSpans(uint32_t first, uint32_t last) {
  auto it = g_spans.upper_bound(first);
  if (it != g_spans.begin()) --it;
  while (it != g_spans.end() && it->first <= last) {
    const uint32_t begin = it->first;
    const Span span = it->second;
    if (span.last < first) {
      ++it;
      continue;
    }
    it = g_spans.erase(it);
    if (begin < first) g_spans[begin] = {first - 1, span.access};
    if (span.last > last) g_spans[last + 1] = {span.last, span.access};
  }
}

// The page, made from its span on first touch; null when it is not mapped.
Page* FindPage(uint32_t p) {
  const auto found = g_pages.find(p);
  if (found != g_pages.end()) return &found->second;
  auto span = g_spans.upper_bound(p);
  if (span == g_spans.begin()) return nullptr;
  --span;
  if (p > span->second.last) return nullptr;
  Page& page = g_pages[p];
  page.access = span->second.access;
  return &page;
}

// Copies byte by byte in address order and stops at the first byte whose page is
// missing or lacks the access, as a real fault would.
bool Walk(uint32_t address, size_t count, FakeAccess needed, uint8_t* out, const uint8_t* in) {
  Page* page = nullptr;
  uint64_t page_number = kPageCount;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t at = static_cast<uint64_t>(address) + i;
    if (at >> 32) return false;
    if (at / kFakePageSize != page_number) {
      page_number = at / kFakePageSize;
      page = FindPage(static_cast<uint32_t>(page_number));
    }
    if (page == nullptr || page->access < needed) return false;
    std::vector<uint8_t>& bytes = page->bytes;
    if (in != nullptr) {
      if (bytes.empty()) bytes.resize(kFakePageSize);
      bytes[at % kFakePageSize] = in[i];
    } else {
      out[i] = bytes.empty() ? 0 : bytes[at % kFakePageSize];
    }
  }
  return true;
}

}  // namespace

void FakeMap(uint32_t address, uint32_t size, FakeAccess access) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (!PageBounds(address, size, first, last)) return;
  g_pages.erase(g_pages.lower_bound(first), g_pages.upper_bound(last));
  CutSpans(first, last);
  g_spans[first] = {last, access};
}

void FakeProtect(uint32_t address, uint32_t size, FakeAccess access) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (!PageBounds(address, size, first, last)) return;
  for (uint64_t p = first; p <= last; ++p) {
    Page* page = FindPage(static_cast<uint32_t>(p));
    if (page != nullptr) page->access = access;
  }
}

void FakeUnmap(uint32_t address, uint32_t size) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (!PageBounds(address, size, first, last)) return;
  g_pages.erase(g_pages.lower_bound(first), g_pages.upper_bound(last));
  CutSpans(first, last);
}

void FakeClearAddressSpace() {
  g_pages.clear();
  g_spans.clear();
  g_accesses = 0;
}

bool FakePoke(uint32_t address, const void* bytes, size_t count) {
  return Walk(address, count, FakeAccess::kNone, nullptr, static_cast<const uint8_t*>(bytes));
}

bool FakePeek(uint32_t address, void* bytes, size_t count) {
  return Walk(address, count, FakeAccess::kNone, static_cast<uint8_t*>(bytes), nullptr);
}

uint64_t FakeAccessCount() { return g_accesses; }

void FakeObserveReads(FakeReadObserver observer) { g_read_observer = observer; }

bool GuardedCopy(uint32_t source, void* destination, size_t count) {
  ++g_accesses;
  if (g_read_observer != nullptr) g_read_observer(source, count);
  return Walk(source, count, FakeAccess::kRead, static_cast<uint8_t*>(destination), nullptr);
}

bool GuardedWrite(uint32_t destination, const void* source, size_t count) {
  ++g_accesses;
  return Walk(destination, count, FakeAccess::kReadWrite, nullptr, static_cast<const uint8_t*>(source));
}
