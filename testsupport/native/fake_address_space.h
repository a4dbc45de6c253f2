// A sparse fake address space below 4 GiB for native tests: the game-memory
// primitives' raw accesses (GuardedCopy, GuardedWrite) read and write it, and fail
// where a page is unmapped or lacks the access, as a fault would.
#pragma once

#include <cstddef>
#include <cstdint>

enum class FakeAccess : uint8_t { kNone, kRead, kReadWrite };

constexpr uint32_t kFakePageSize = 4096;

// Whole pages covering [address, address + size), zero-filled, with this access.
void FakeMap(uint32_t address, uint32_t size, FakeAccess access);
void FakeProtect(uint32_t address, uint32_t size, FakeAccess access);
void FakeUnmap(uint32_t address, uint32_t size);
void FakeClearAddressSpace();

// The test's own writes and reads, whatever the access (pages must be mapped).
bool FakePoke(uint32_t address, const void* bytes, size_t count);
bool FakePeek(uint32_t address, void* bytes, size_t count);

// Accesses that reached the space through GuardedCopy and GuardedWrite, counted so
// that a test can tell that a primitive made none.
uint64_t FakeAccessCount();

// Offered every read through GuardedCopy before it is made; null for none.
using FakeReadObserver = void (*)(uint32_t address, size_t count);
void FakeObserveReads(FakeReadObserver observer);
