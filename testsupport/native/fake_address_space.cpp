#include "native/fake_address_space.h"

#include <cstring>
#include <map>
#include <vector>

#include "mod/core/game_access/game_memory.h"

namespace {

// A page's bytes are allocated on its first write: a large fake image costs only
// the pages a test fills.
struct Page {
  FakeAccess access = FakeAccess::kNone;
  std::vector<uint8_t> bytes;
};

std::map<uint32_t, Page> g_pages;  // page number -> page
uint64_t g_accesses = 0;
FakeReadObserver g_read_observer = nullptr;

template <class Visit>
void ForPages(uint32_t address, uint32_t size, Visit visit) {
  if (size == 0) return;
  const uint64_t first = address / kFakePageSize;
  const uint64_t last = (static_cast<uint64_t>(address) + size - 1) / kFakePageSize;
  for (uint64_t p = first; p <= last && p < (1ull << 32) / kFakePageSize; ++p) visit(static_cast<uint32_t>(p));
}

// Copies byte by byte in address order and stops at the first byte whose page is
// missing or lacks the access, as a real fault would.
bool Walk(uint32_t address, size_t count, FakeAccess needed, uint8_t* out, const uint8_t* in) {
  for (size_t i = 0; i < count; ++i) {
    const uint64_t at = static_cast<uint64_t>(address) + i;
    if (at >> 32) return false;
    const auto it = g_pages.find(static_cast<uint32_t>(at / kFakePageSize));
    if (it == g_pages.end() || it->second.access < needed) return false;
    std::vector<uint8_t>& bytes = it->second.bytes;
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
  ForPages(address, size, [&](uint32_t p) {
    Page& page = g_pages[p];
    page.access = access;
    page.bytes.clear();
  });
}

void FakeProtect(uint32_t address, uint32_t size, FakeAccess access) {
  ForPages(address, size, [&](uint32_t p) {
    const auto it = g_pages.find(p);
    if (it != g_pages.end()) it->second.access = access;
  });
}

void FakeUnmap(uint32_t address, uint32_t size) {
  ForPages(address, size, [&](uint32_t p) { g_pages.erase(p); });
}

void FakeClearAddressSpace() {
  g_pages.clear();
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
