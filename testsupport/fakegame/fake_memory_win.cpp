#include <windows.h>

#include <cstring>

#include "fakegame/fake_memory.h"

namespace {

bool g_any_protected = false;  // no protection set: the kit's writes go straight in

void* At(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

DWORD ToProtection(PageAccess access) {
  switch (access) {
    case PageAccess::kNone: return PAGE_NOACCESS;
    case PageAccess::kRead: return PAGE_READONLY;
    case PageAccess::kReadWriteExecute: return PAGE_EXECUTE_READWRITE;
    case PageAccess::kReadWrite: break;
  }
  return PAGE_READWRITE;
}

// The kit writes through any protection a test set: open, copy, close again.
template <class Copy>
void Unprotected(uint32_t address, size_t count, Copy copy) {
  if (!g_any_protected) return copy();
  DWORD old = 0;
  const bool opened = VirtualProtect(At(address), count, PAGE_READWRITE, &old) != 0;
  copy();
  if (opened && old != PAGE_READWRITE) VirtualProtect(At(address), count, old, &old);
}

}  // namespace

bool ReserveFakeMemory(uint32_t address, uint32_t size) {
  g_any_protected = false;
  return VirtualAlloc(At(address), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) == At(address);
}

void ReleaseFakeMemory(uint32_t address, uint32_t) { VirtualFree(At(address), 0, MEM_RELEASE); }

void WriteFakeMemory(uint32_t address, const void* bytes, size_t count) {
  if (count == 0) return;
  Unprotected(address, count, [&] { std::memcpy(At(address), bytes, count); });
}

void ReadFakeMemory(uint32_t address, void* bytes, size_t count) {
  if (count == 0) return;
  Unprotected(address, count, [&] { std::memcpy(bytes, At(address), count); });
}

void ProtectFakeMemory(uint32_t address, uint32_t size, PageAccess access) {
  if (access != PageAccess::kReadWrite) g_any_protected = true;
  DWORD old = 0;
  VirtualProtect(At(address), size, ToProtection(access), &old);
}

void RaiseFakeGameFault() {
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  __builtin_unreachable();
}

uint32_t ReadFakeMemoryUnguarded(uint32_t address) {
  return *reinterpret_cast<const volatile uint32_t*>(static_cast<uintptr_t>(address));
}
