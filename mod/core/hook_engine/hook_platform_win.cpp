/*
 * Implements the hook platform with the Win32 memory and thread APIs. Blocks are committed
 * read-write-execute memory from VirtualAlloc; a 64-bit build first searches free regions below
 * and above the target within kHookNearReach and tries the closer one first. Code is read region
 * by region while the pages stay committed and executable. The frozen write makes every range
 * writable, suspends the other threads it could open, moves their instruction pointers through the
 * mover, copies and flushes, resumes them, and then restores the old protections.
 */
#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <vector>

#include "hook_platform.h"

namespace {

// Committed pages with an execute protection that also allows reading count; guard and no-access
// pages never do, and PAGE_EXECUTE alone is not in the mask.
bool IsExecutableCode(const MEMORY_BASIC_INFORMATION& info) {
  if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
  return (info.Protect & (PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

#if defined(_WIN64)
// Rounds to a multiple of granularity: with 0x10000, 0x12345 goes down to 0x10000 and up to
// 0x20000. AlignUp wraps to 0 at the very top, which the caller's loop treats as no place.
uintptr_t AlignDown(uintptr_t v, uintptr_t granularity) { return v / granularity * granularity; }
uintptr_t AlignUp(uintptr_t v, uintptr_t granularity) { return (v + granularity - 1) / granularity * granularity; }

// The nearest free, granularity-aligned place for a block, below or above.
uintptr_t FreePlaceBelow(uintptr_t start, uintptr_t lowest, uintptr_t granularity) {
  // Steps down a region at a time: a free region with room for a whole block at p wins, otherwise
  // p moves to the last aligned address below that region. Stops at lowest, at 0, or when
  // VirtualQuery fails.
  uintptr_t p = AlignDown(start, granularity);
  while (p >= lowest && p != 0) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<void*>(p), &info, sizeof info) == 0) return 0;
    const uintptr_t base = reinterpret_cast<uintptr_t>(info.BaseAddress);
    // VirtualQuery described the region containing p, so only the room to its end needs checking.
    if (info.State == MEM_FREE && p + kHookBlockSize <= base + info.RegionSize) return p;
    // Keeps base - 1 from wrapping when the region starts below one granularity step.
    if (base < granularity) return 0;
    p = AlignDown(base - 1, granularity);
  }
  return 0;
}

// Steps up to the first aligned address past each region until a free one has room for the block,
// or p passes highest.
uintptr_t FreePlaceAbove(uintptr_t start, uintptr_t highest, uintptr_t granularity) {
  uintptr_t p = AlignUp(start, granularity);
  while (p != 0 && p <= highest) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<void*>(p), &info, sizeof info) == 0) return 0;
    const uintptr_t base = reinterpret_cast<uintptr_t>(info.BaseAddress);
    if (info.State == MEM_FREE && p + kHookBlockSize <= base + info.RegionSize) return p;
    p = AlignUp(base + info.RegionSize, granularity);
  }
  return 0;
}

// Reserves and commits at exactly p; a place taken meanwhile makes VirtualAlloc return null, which
// becomes 0.
uintptr_t AllocateAt(uintptr_t p) {
  if (p == 0) return 0;
  return reinterpret_cast<uintptr_t>(
      VirtualAlloc(reinterpret_cast<void*>(p), kHookBlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
}
#endif

// Handles of every other thread of this process; collected before any is
// suspended, so nothing allocates while they are.
std::vector<HANDLE> OpenOtherThreads() {
  // Ids come from a system-wide snapshot filtered to this process, without the calling thread; a
  // thread that cannot be opened is left out and keeps running during the write.
  std::vector<HANDLE> threads;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  const DWORD process = GetCurrentProcessId(), self = GetCurrentThreadId();
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  std::vector<DWORD> ids;
  if (Thread32First(snapshot, &entry)) {
    do {
      if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self) ids.push_back(entry.th32ThreadID);
      entry.dwSize = sizeof entry;
    } while (Thread32Next(snapshot, &entry));
  }
  CloseHandle(snapshot);
  threads.reserve(ids.size());
  for (DWORD id : ids) {
    const HANDLE thread =
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, id);
    if (thread != nullptr) threads.push_back(thread);
  }
  return threads;
}

}  // namespace

// The mode follows this build's pointer width.
X86Mode HookPlatformMode() { return sizeof(void*) == 8 ? X86Mode::kX64 : X86Mode::kX86; }

uintptr_t HookPlatformAllocateBlock(uintptr_t near_address) {
#if defined(_WIN64)
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const uintptr_t granularity = system.dwAllocationGranularity;
  const uintptr_t lowest_app = reinterpret_cast<uintptr_t>(system.lpMinimumApplicationAddress);
  const uintptr_t highest_app = reinterpret_cast<uintptr_t>(system.lpMaximumApplicationAddress);
  // Clamps without unsigned wrap: a target lower than lowest_app + kHookNearReach searches down
  // only to lowest_app. highest also leaves room for a whole block within reach.
  const uintptr_t lowest = near_address > lowest_app + kHookNearReach ? near_address - kHookNearReach : lowest_app;
  const uintptr_t highest =
      highest_app - near_address > kHookNearReach ? near_address + kHookNearReach - kHookBlockSize : highest_app;
  const uintptr_t below = FreePlaceBelow(near_address, lowest, granularity);
  const uintptr_t above = FreePlaceAbove(near_address, highest, granularity);
  // The closer one first; another thread may take a place between query and allocation.
  const bool below_first = below != 0 && (above == 0 || near_address - below <= above - near_address);
  uintptr_t block = AllocateAt(below_first ? below : above);
  // If the first place was taken, the other is tried; 0 when both fail.
  if (block == 0) block = AllocateAt(below_first ? above : below);
  return block;
#else
  (void)near_address;
  return reinterpret_cast<uintptr_t>(
      VirtualAlloc(nullptr, kHookBlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
#endif
}

// MEM_RELEASE with size 0 frees the whole allocation; 0 is ignored.
void HookPlatformFreeBlock(uintptr_t block) {
  if (block != 0) VirtualFree(reinterpret_cast<void*>(block), 0, MEM_RELEASE);
}

// Stops at the first region that is not readable executable code and returns the bytes copied so
// far: 0 when address itself fails, fewer than length when code ends early.
size_t HookPlatformReadCode(uintptr_t address, uint8_t* out, size_t length) {
  size_t done = 0;
  while (done < length) {
    MEMORY_BASIC_INFORMATION info;
    const uintptr_t at = address + done;
    if (VirtualQuery(reinterpret_cast<void*>(at), &info, sizeof info) == 0 || !IsExecutableCode(info)) break;
    const uintptr_t region_end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
    size_t n = static_cast<size_t>(region_end - at);
    if (n > length - done) n = length - done;
    std::memcpy(out + done, reinterpret_cast<const void*>(at), n);
    done += n;
  }
  return done;
}

// No protection change is needed, as blocks are allocated read-write-execute; the flush makes the
// trampoline's bytes visible to execution.
void HookPlatformWriteBlock(uintptr_t address, const uint8_t* bytes, size_t length) {
  std::memcpy(reinterpret_cast<void*>(address), bytes, length);
  FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(address), length);
}

HookStatus HookPlatformFindExport(const char* module, const char* function, uintptr_t* address) {
  // Finds only modules already loaded; none is loaded here.
  const HMODULE handle = GetModuleHandleA(module);
  if (handle == nullptr) return HookStatus::kModuleNotFound;
  const FARPROC proc = GetProcAddress(handle, function);
  if (proc == nullptr) return HookStatus::kFunctionNotFound;
  *address = reinterpret_cast<uintptr_t>(proc);
  return HookStatus::kOk;
}

bool HookPlatformWriteFrozen(const HookWrite* writes, size_t count, HookIpMover mover, void* context) {
  // Protections change first, so a failure returns false before any thread is touched or byte
  // written; ranges already changed are restored in reverse.
  std::vector<DWORD> old_protect(count, 0);
  for (size_t i = 0; i < count; ++i) {
    if (!VirtualProtect(reinterpret_cast<void*>(writes[i].address), writes[i].length, PAGE_EXECUTE_READWRITE,
                        &old_protect[i])) {
      for (size_t j = i; j-- > 0;) {
        DWORD ignored;
        VirtualProtect(reinterpret_cast<void*>(writes[j].address), writes[j].length, old_protect[j], &ignored);
      }
      return false;
    }
  }

  std::vector<HANDLE> threads = OpenOtherThreads();
  // Sized before any suspension, so recording results allocates nothing.
  std::vector<bool> suspended(threads.size(), false);
  // A failed suspension is recorded, so that thread is neither moved nor resumed.
  for (size_t t = 0; t < threads.size(); ++t) suspended[t] = SuspendThread(threads[t]) != static_cast<DWORD>(-1);
  for (size_t t = 0; t < threads.size(); ++t) {
    if (!suspended[t]) continue;
    CONTEXT thread_context;
    std::memset(&thread_context, 0, sizeof thread_context);
    // Control registers are enough to read and set the instruction pointer.
    thread_context.ContextFlags = CONTEXT_CONTROL;
    if (!GetThreadContext(threads[t], &thread_context)) continue;
#if defined(_WIN64)
    const uintptr_t ip = thread_context.Rip;
#else
    const uintptr_t ip = thread_context.Eip;
#endif
    const uintptr_t moved = mover(ip, context);
    // A thread whose pointer stays is not written back.
    if (moved == ip) continue;
#if defined(_WIN64)
    thread_context.Rip = moved;
#else
    thread_context.Eip = moved;
#endif
    SetThreadContext(threads[t], &thread_context);
  }
  // Each range is copied and flushed while the other threads are still suspended.
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(reinterpret_cast<void*>(writes[i].address), writes[i].bytes, writes[i].length);
    FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(writes[i].address), writes[i].length);
  }
  for (size_t t = 0; t < threads.size(); ++t) {
    // Every handle is closed, whether its thread was suspended or not.
    if (suspended[t]) ResumeThread(threads[t]);
    CloseHandle(threads[t]);
  }

  // In reverse, so that a page shared by two writes ends with its first protection.
  for (size_t i = count; i-- > 0;) {
    DWORD ignored;
    VirtualProtect(reinterpret_cast<void*>(writes[i].address), writes[i].length, old_protect[i], &ignored);
  }
  return true;
}
