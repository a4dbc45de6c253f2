/*
 * Keeps the engine's state in one global, guarded by a timed mutex that every public call takes
 * first. Create reads the target's code through the platform, takes a trampoline slot in a block
 * that can reach the target, has PlanHook build the patch and slot bytes, and writes only the
 * slot, so the target stays untouched. Enable, disable, remove and uninitialise gather hooks and
 * hand their patch or original bytes, with the instruction-pointer moves, to one frozen platform
 * write. Slots live in kHookBlockSize blocks tracked by a bit mask; a block is freed only on
 * uninitialise or when a failed create leaves it empty.
 */
#include "hook_engine.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "hook_platform.h"
#include "hook_trampoline.h"

namespace {

// Whole slots only: the integer division drops any leftover tail of the block.
constexpr size_t kSlotsPerBlock = kHookBlockSize / kHookSlotSize;
static_assert(kSlotsPerBlock <= 32, "slot use is one bit each in a 32-bit mask");
// The first instructions, and the function beyond them as far as the scan for
// branches back into them goes.
constexpr size_t kCodeWindow = 32 + kHookScanLength;

// One trampoline block from the platform; bit i of used set means the slot at address + i *
// kHookSlotSize is taken.
struct HookBlock {
  uintptr_t address = 0;
  uint32_t used = 0;  // one bit per slot
};

// A created hook: the patched function, its detour, its trampoline slot, whether the patch is in
// place now, and the plan holding patch, original bytes and the offsets of moved instructions.
struct HookRecord {
  uintptr_t target = 0;
  uintptr_t detour = 0;
  uintptr_t slot = 0;
  // Set only by Apply, and only after its write succeeded.
  bool enabled = false;
  HookPlan plan;
};

// Replaced by a fresh value on initialise and after a successful uninitialise; initialized gates
// every other public call.
struct HookEngineState {
  bool initialized = false;
  X86Mode mode = X86Mode::kX86;
  std::vector<HookRecord> hooks;
  std::vector<HookBlock> blocks;  // kept until uninitialise: a thread may still return into a trampoline
};

// Taken with a deadline: a fault that jumped past an unlock must not hang the
// caller (a shutdown above all); it gets kEngineBusy instead.
std::timed_mutex g_lock;
constexpr std::chrono::milliseconds kLockWait{2000};

using EngineHold = std::unique_lock<std::timed_mutex>;
// Callers check owns_lock(): a hold that timed out owns nothing, and a taken lock is released when
// the hold leaves scope.
EngineHold HoldEngine() { return EngineHold(g_lock, kLockWait); }
// Touched only while g_lock is held; the helpers below assume their caller holds it.
HookEngineState g_engine;

// Absolute difference without unsigned wrap: Distance(10, 3) and Distance(3, 10) are both 7.
uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// In x86 mode any block serves any target. In x86-64 both ends of the block must lie within
// kHookNearReach of the target, so every slot in it is in reach; a block starting kHookNearReach -
// 100 bytes above the target fails, as its end lies 3996 bytes beyond.
bool BlockServes(const HookBlock& block, uintptr_t target) {
  if (g_engine.mode == X86Mode::kX86) return true;
  return Distance(block.address, target) <= kHookNearReach &&
         Distance(block.address + kHookBlockSize, target) <= kHookNearReach;
}

// Takes the lowest free slot, sets its bit and returns its address; 0 when every bit is set. With
// used 0b0111, slot 3 is taken and used becomes 0b1111.
uintptr_t TakeSlotIn(HookBlock& block) {
  for (size_t i = 0; i < kSlotsPerBlock; ++i) {
    if ((block.used & (1u << i)) == 0) {
      block.used |= 1u << i;
      return block.address + i * kHookSlotSize;
    }
  }
  return 0;
}

// Reuses a free slot in the first stored block that serves the target; otherwise asks the platform
// for a new block near the target. Failure to allocate and a block out of reach both return 0.
uintptr_t TakeSlot(uintptr_t target) {
  for (HookBlock& block : g_engine.blocks) {
    if (!BlockServes(block, target)) continue;
    const uintptr_t slot = TakeSlotIn(block);
    if (slot != 0) return slot;
  }
  HookBlock block;
  block.address = HookPlatformAllocateBlock(target);
  if (block.address == 0) return 0;
  // The platform's placement is checked rather than relied on; a block out of reach is given back
  // at once.
  if (!BlockServes(block, target)) {
    HookPlatformFreeBlock(block.address);
    return 0;
  }
  // Pushed before the slot is taken, so the bit is set in the stored copy, not in the local one.
  g_engine.blocks.push_back(block);
  return TakeSlotIn(g_engine.blocks.back());
}

// Only for a slot that never held a created hook; it may take its block with it.
void ReleaseSlot(uintptr_t slot, bool free_empty_block) {
  // Finds the block holding the slot by address range and clears its bit; an address in no block
  // is ignored.
  for (size_t b = 0; b < g_engine.blocks.size(); ++b) {
    HookBlock& block = g_engine.blocks[b];
    if (slot < block.address || slot >= block.address + kHookBlockSize) continue;
    block.used &= ~(1u << ((slot - block.address) / kHookSlotSize));
    // An empty mask here means no created hook uses the block, since removed hooks keep their bits
    // set until uninitialise.
    if (free_empty_block && block.used == 0) {
      HookPlatformFreeBlock(block.address);
      // Erasing shifts later blocks down; the function returns right after, so the index is not
      // used again.
      g_engine.blocks.erase(g_engine.blocks.begin() + static_cast<std::ptrdiff_t>(b));
    }
    return;
  }
}

// Linear search for a record starting exactly at target; nullptr when none does.
HookRecord* FindHook(uintptr_t target) {
  for (HookRecord& hook : g_engine.hooks) {
    if (hook.target == target) return &hook;
  }
  return nullptr;
}

// Half-open ranges [a, a + a_length) and [b, b + b_length) share a byte: (100, 5) and (104, 3)
// overlap, (100, 5) and (105, 3) do not.
bool Overlaps(uintptr_t a, size_t a_length, uintptr_t b, size_t b_length) { return a < b + b_length && b < a + a_length; }

// One relocation: a thread found exactly at from resumes at to; a pointer inside an instruction
// matches nothing.
struct IpMove {
  uintptr_t from;
  uintptr_t to;
};

// Passed to MoveIp as the context; it points into Apply's vector, which lives until the frozen
// write returns.
struct IpMoves {
  const IpMove* moves;
  size_t count;
};

// Only scans the given array, as it runs while other threads are suspended; an ip matching no
// entry comes back unchanged.
uintptr_t MoveIp(uintptr_t ip, void* context) {
  const IpMoves* moves = static_cast<const IpMoves*>(context);
  for (size_t i = 0; i < moves->count; ++i) {
    if (moves->moves[i].from == ip) return moves->moves[i].to;
  }
  return ip;
}

// Writes the patch (enable) or the original bytes (disable) of every hook given,
// in one pause of the other threads. A thread standing on a moved instruction
// goes with it: into the trampoline on enable, back into the function on disable.
bool Apply(const std::vector<HookRecord*>& hooks, bool enable) {
  // Writes and moves are all built before the platform call, because nothing may allocate once
  // threads are suspended.
  std::vector<HookWrite> writes;
  std::vector<IpMove> moves;
  for (const HookRecord* hook : hooks) {
    const HookPlan& plan = hook->plan;
    // The same patch_length bytes are written either way, so original holds exactly the bytes the
    // patch replaces.
    writes.push_back({hook->target, enable ? plan.patch : plan.original, plan.patch_length});
    for (size_t i = 0; i < plan.moved_count; ++i) {
      // moved_from offsets are into the target, moved_to into the slot; enable maps target to
      // slot, disable the reverse. With target 0x1000, slot 0x9000 and offsets 3 and 3, enable
      // moves a thread at 0x1003 to 0x9003.
      const uintptr_t in_target = hook->target + plan.moved_from[i];
      const uintptr_t in_slot = hook->slot + plan.moved_to[i];
      moves.push_back(enable ? IpMove{in_target, in_slot} : IpMove{in_slot, in_target});
    }
    // A thread standing on the trampoline's jump back is sent to where that jump leads, just past
    // the patched bytes.
    if (!enable && plan.has_back_jump) {
      moves.push_back({hook->slot + plan.back_jump_offset, hook->target + plan.patch_length});
    }
  }
  IpMoves context{moves.data(), moves.size()};
  // On failure no hook's enabled flag changes, matching the platform, which writes nothing when it
  // returns false.
  if (!HookPlatformWriteFrozen(writes.data(), writes.size(), MoveIp, &context)) return false;
  for (HookRecord* hook : hooks) hook->enabled = enable;
  return true;
}

// kHookAll collects every hook not yet in the wanted state and writes them in one pause, kOk when
// there are none. One target gives kNotCreated when unknown and kEnabled or kDisabled when already
// in that state, without a write.
HookStatus SetEnabled(uintptr_t target, bool enable) {
  const EngineHold hold = HoldEngine();
  if (!hold.owns_lock()) return HookStatus::kEngineBusy;
  if (!g_engine.initialized) return HookStatus::kNotInitialized;
  std::vector<HookRecord*> changes;
  if (target == kHookAll) {
    for (HookRecord& hook : g_engine.hooks) {
      if (hook.enabled != enable) changes.push_back(&hook);
    }
    if (changes.empty()) return HookStatus::kOk;
  } else {
    HookRecord* hook = FindHook(target);
    if (hook == nullptr) return HookStatus::kNotCreated;
    if (hook->enabled == enable) return enable ? HookStatus::kEnabled : HookStatus::kDisabled;
    changes.push_back(hook);
  }
  return Apply(changes, enable) ? HookStatus::kOk : HookStatus::kMemoryProtect;
}

// Caller holds g_lock. Order: refuse a target starting inside an existing patch, read the code,
// take a slot, plan, then test the planned patch range against every hook again, since its length
// is known only after planning.
HookStatus CreateLocked(uintptr_t target, uintptr_t detour, uintptr_t* original) {
  if (!g_engine.initialized) return HookStatus::kNotInitialized;
  if (target == 0 || detour == 0) return HookStatus::kInvalidArgument;
  for (const HookRecord& hook : g_engine.hooks) {
    // Reading inside another hook's replaced bytes would copy its jump.
    if (Overlaps(target, 1, hook.target, hook.plan.patch_length)) return HookStatus::kAlreadyCreated;
  }
  // available may fall short of kCodeWindow where executable memory ends; PlanHook gets the true
  // count.
  uint8_t code[kCodeWindow];
  const size_t available = HookPlatformReadCode(target, code, sizeof code);
  if (available == 0) return HookStatus::kNotExecutable;

  const uintptr_t slot = TakeSlot(target);
  if (slot == 0) return HookStatus::kMemoryAlloc;
  HookRecord record;
  record.target = target;
  record.detour = detour;
  record.slot = slot;
  HookStatus status = PlanHook(g_engine.mode, code, available, target, detour, slot, &record.plan);
  if (status == HookStatus::kOk) {
    for (const HookRecord& hook : g_engine.hooks) {
      // Catches a patch running into a later hook: target 0x1000 with a 6-byte patch overlaps a
      // hook at 0x1004.
      if (Overlaps(target, record.plan.patch_length, hook.target, hook.plan.patch_length)) {
        status = HookStatus::kAlreadyCreated;
      }
    }
  }
  if (status != HookStatus::kOk) {
    // The slot never held a created hook, so its block may be freed with it when left empty.
    ReleaseSlot(slot, true);
    return status;
  }
  // Only the trampoline is written now, while no thread can be in the slot; the target is patched
  // on enable.
  HookPlatformWriteBlock(slot, record.plan.slot, record.plan.slot_length);
  g_engine.hooks.push_back(record);
  // original gets the slot even before enable; calling it runs the trampoline.
  if (original != nullptr) *original = slot;
  return HookStatus::kOk;
}

}  // namespace

HookStatus HookEngineInitialize() {
  const EngineHold hold = HoldEngine();
  if (!hold.owns_lock()) return HookStatus::kEngineBusy;
  if (g_engine.initialized) return HookStatus::kAlreadyInitialized;
  // A fresh state, so nothing from a previous use survives.
  g_engine = HookEngineState{};
  g_engine.mode = HookPlatformMode();
  g_engine.initialized = true;
  return HookStatus::kOk;
}

// Restores every enabled hook in one write, then frees every block, removed hooks' included, and
// resets the state. If the restore fails nothing is freed and the engine stays initialised.
HookStatus HookEngineUninitialize() {
  const EngineHold hold = HoldEngine();
  if (!hold.owns_lock()) return HookStatus::kEngineBusy;
  if (!g_engine.initialized) return HookStatus::kNotInitialized;
  std::vector<HookRecord*> enabled;
  for (HookRecord& hook : g_engine.hooks) {
    if (hook.enabled) enabled.push_back(&hook);
  }
  // Patched code still jumps to detours that call the trampolines: keep them all
  // unless every function got its bytes back.
  if (!enabled.empty() && !Apply(enabled, false)) return HookStatus::kMemoryProtect;
  for (const HookBlock& block : g_engine.blocks) HookPlatformFreeBlock(block.address);
  g_engine = HookEngineState{};
  return HookStatus::kOk;
}

HookStatus HookEngineCreate(uintptr_t target, uintptr_t detour, uintptr_t* original) {
  const EngineHold hold = HoldEngine();
  if (!hold.owns_lock()) return HookStatus::kEngineBusy;
  return CreateLocked(target, detour, original);
}

// Arguments are checked before the lock; a lookup failure status such as kModuleNotFound is
// returned as is, and target_out is written only on success.
HookStatus HookEngineCreateApi(const char* module, const char* function, uintptr_t detour, uintptr_t* original,
                               uintptr_t* target_out) {
  if (module == nullptr || function == nullptr) return HookStatus::kInvalidArgument;
  const EngineHold hold = HoldEngine();
  if (!hold.owns_lock()) return HookStatus::kEngineBusy;
  if (!g_engine.initialized) return HookStatus::kNotInitialized;
  uintptr_t target = 0;
  const HookStatus found = HookPlatformFindExport(module, function, &target);
  if (found != HookStatus::kOk) return found;
  const HookStatus status = CreateLocked(target, detour, original);
  if (status == HookStatus::kOk && target_out != nullptr) *target_out = target;
  return status;
}

HookStatus HookEngineEnable(uintptr_t target) { return SetEnabled(target, true); }

HookStatus HookEngineDisable(uintptr_t target) { return SetEnabled(target, false); }

HookStatus HookEngineRemove(uintptr_t target) {
  const EngineHold hold = HoldEngine();
  if (!hold.owns_lock()) return HookStatus::kEngineBusy;
  if (!g_engine.initialized) return HookStatus::kNotInitialized;
  HookRecord* hook = FindHook(target);
  if (hook == nullptr) return HookStatus::kNotCreated;
  // On a failed write the hook stays recorded and enabled.
  if (hook->enabled && !Apply({hook}, false)) return HookStatus::kMemoryProtect;
  // Its slot stays taken until uninitialise: a thread may still be inside the
  // trampoline, and a new hook must not be written over it.
  g_engine.hooks.erase(g_engine.hooks.begin() + (hook - g_engine.hooks.data()));
  return HookStatus::kOk;
}

// Each enumerator listed has a text; any other value falls through to the final return.
const char* HookEngineStatusText(HookStatus status) {
  switch (status) {
    case HookStatus::kOk:
      return "ok";
    case HookStatus::kAlreadyInitialized:
      return "already initialised";
    case HookStatus::kNotInitialized:
      return "not initialised";
    case HookStatus::kAlreadyCreated:
      return "already hooked";
    case HookStatus::kNotCreated:
      return "not hooked";
    case HookStatus::kEnabled:
      return "already enabled";
    case HookStatus::kDisabled:
      return "already disabled";
    case HookStatus::kNotExecutable:
      return "not executable code";
    case HookStatus::kUnsupportedInstruction:
      return "unsupported instruction";
    case HookStatus::kFunctionTooShort:
      return "function too short to patch";
    case HookStatus::kBranchIntoPatch:
      return "branch into the patched bytes";
    case HookStatus::kOutOfRange:
      return "reference out of range";
    case HookStatus::kMemoryAlloc:
      return "no trampoline memory";
    case HookStatus::kMemoryProtect:
      return "memory protection failed";
    case HookStatus::kModuleNotFound:
      return "module not loaded";
    case HookStatus::kFunctionNotFound:
      return "function not exported";
    case HookStatus::kInvalidArgument:
      return "invalid argument";
    case HookStatus::kBranchBackIntoPatch:
      return "a later branch jumps back into the patched bytes";
    case HookStatus::kReadsOwnAddress:
      return "the function reads its own address";
    case HookStatus::kEngineBusy:
      return "hook engine busy";
  }
  return "unknown status";
}
