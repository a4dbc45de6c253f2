/*
 * Gives the fake memory calls a native backing: each one forwards to the fake address space and
 * its fault helper. Reserving always reports success, and so does setting a read observer. Faults
 * carry the access-violation code 0xC0000005.
 */
#include "fakegame/fake_memory.h"

#include "mod/core/game_access/game_memory.h"
#include "native/fake_address_space.h"
#include "native/fake_seh_guard.h"

namespace {

// The fake address space has no execute access, so read-write-execute becomes plain read-write.
FakeAccess ToFake(PageAccess access) {
  switch (access) {
    case PageAccess::kNone: return FakeAccess::kNone;
    case PageAccess::kRead: return FakeAccess::kRead;
    case PageAccess::kReadWrite:
    case PageAccess::kReadWriteExecute: break;
  }
  return FakeAccess::kReadWrite;
}

}  // namespace

bool ReserveFakeMemory(uint32_t address, uint32_t size) {
  FakeMap(address, size, FakeAccess::kReadWrite);
  return true;
}

void ReleaseFakeMemory(uint32_t address, uint32_t size) { FakeUnmap(address, size); }

void WriteFakeMemory(uint32_t address, const void* bytes, size_t count) { FakePoke(address, bytes, count); }

void ReadFakeMemory(uint32_t address, void* bytes, size_t count) { FakePeek(address, bytes, count); }

void ProtectFakeMemory(uint32_t address, uint32_t size, PageAccess access) {
  FakeProtect(address, size, ToFake(access));
}

void RaiseFakeGameFault() { RaiseFakeFault(0xC0000005); }

uint32_t ReadFakeMemoryUnguarded(uint32_t address) {
  uint32_t value = 0;
  // The read goes through GuardedCopy, so an unreadable address raises the same access-violation
  // fault instead of returning a value.
  if (!GuardedCopy(address, &value, sizeof value)) RaiseFakeFault(0xC0000005);
  return value;
}

bool ObserveFakeMemoryReads(FakeMemoryReadObserver observer) {
  FakeObserveReads(observer);
  return true;
}
