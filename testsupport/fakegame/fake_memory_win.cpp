/*
 * Backs fake memory with real pages of this process, committed by VirtualAlloc at the exact
 * address asked for and reached through plain pointers. Once any test sets a protection other than
 * read-write, the kit's reads and writes open the pages for each copy and then restore them.
 * Observing reads puts a detour on the mod's GuardedCopy through the hook engine. The engine is
 * started on demand, and it is stopped when the observer is cleared, but only if this code started
 * it.
 */
#include <windows.h>

#include <cstring>

#include "fakegame/fake_memory.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/hook_engine/hook_engine.h"

namespace {

bool g_any_protected = false;  // no protection set: the kit's writes go straight in

// The read observer: a hook on the mod's guarded copy while one is set.
struct ReadHook {
  FakeMemoryReadObserver observer = nullptr;
  bool (*original)(uint32_t, void*, size_t) = nullptr;
  bool engine_started = false;  // by this hook, so it ends the engine too
};
ReadHook g_read_hook;

// The observer sees each address and count before the real copy runs. The original's result is
// passed back unchanged.
bool ObservedCopy(uint32_t source, void* destination, size_t count) {
  if (g_read_hook.observer != nullptr) g_read_hook.observer(source, count);
  return g_read_hook.original(source, destination, count);
}

uintptr_t CopyTarget() { return reinterpret_cast<uintptr_t>(&GuardedCopy); }

// Does nothing when no hook is in place. The engine is uninitialised only if this code started it,
// and then every field goes back to its default.
void Unhook() {
  if (g_read_hook.original == nullptr) return;
  HookEngineRemove(CopyTarget());
  if (g_read_hook.engine_started) HookEngineUninitialize();
  g_read_hook = ReadHook{};
}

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
  // While nothing is protected, the copy runs with no VirtualProtect calls.
  if (!g_any_protected) return copy();
  DWORD old = 0;
  // The copy runs even if opening the pages failed.
  const bool opened = VirtualProtect(At(address), count, PAGE_READWRITE, &old) != 0;
  copy();
  // The old protection is put back only when it differs from read-write, and only if the pages
  // were opened.
  if (opened && old != PAGE_READWRITE) VirtualProtect(At(address), count, old, &old);
}

}  // namespace

bool ReserveFakeMemory(uint32_t address, uint32_t size) {
  // Clears the protection flag, so protections set earlier no longer slow down the kit's copies.
  g_any_protected = false;
  // This succeeds only if Windows placed the block at exactly the requested address. A range
  // already in use gives a null or different result, which returns false.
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
  // Any access other than read-write sets the flag. Setting read-write later does not clear it.
  if (access != PageAccess::kReadWrite) g_any_protected = true;
  DWORD old = 0;
  VirtualProtect(At(address), size, ToProtection(access), &old);
}

void RaiseFakeGameFault() {
  // A noncontinuable exception means the handler that ends the guarded call cannot resume
  // execution here.
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  __builtin_unreachable();
}

uint32_t ReadFakeMemoryUnguarded(uint32_t address) {
  // A volatile read straight through the pointer, so a no-access page raises a real access
  // violation.
  return *reinterpret_cast<const volatile uint32_t*>(static_cast<uintptr_t>(address));
}

bool ObserveFakeMemoryReads(FakeMemoryReadObserver observer) {
  if (observer == nullptr) {
    Unhook();
    return true;
  }
  if (g_read_hook.original == nullptr) {
    const HookStatus started = HookEngineInitialize();
    if (started != HookStatus::kOk && started != HookStatus::kAlreadyInitialized) return false;
    // kAlreadyInitialized means the engine has another owner. engine_started then stays false, so
    // Unhook leaves the engine running.
    g_read_hook.engine_started = started == HookStatus::kOk;
    bool (*original)(uint32_t, void*, size_t) = nullptr;
    if (HookEngineCreateFunction(CopyTarget(), &ObservedCopy, &original) != HookStatus::kOk) {
      if (g_read_hook.engine_started) HookEngineUninitialize();
      g_read_hook = ReadHook{};
      return false;
    }
    // The detour may run as soon as the hook is on: the original must be there first.
    g_read_hook.original = original;
    // An enable failure goes through Unhook, which also removes the hook that was just created.
    if (HookEngineEnable(CopyTarget()) != HookStatus::kOk) {
      Unhook();
      return false;
    }
  }
  // When a hook already exists, a new observer simply replaces the old one.
  g_read_hook.observer = observer;
  return true;
}
